// What a headless run shows, told to whoever watches it: the headless run's backend writes it out, tests
// keep what they check. Every method does nothing unless overridden; the backend itself keeps none of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace platform {
class Machine;
}

namespace session {

class HeadlessObserver {
 public:
  virtual ~HeadlessObserver() = default;

  // A snap event of the script has come: the screen, with the palette in force, is m.screen.
  virtual void snapshot(const std::string& /*name*/, const platform::Machine& /*m*/) {}
  // From clock time `at` on, the speaker is silent (divisor 0) or sounds 1193181 / divisor Hz.
  virtual void speaker(platform::Micros /*at*/, std::uint32_t /*divisor*/) {}
  // A line written on the text screen, in code page 437.
  virtual void text_line(std::string_view /*cp437_text*/) {}
  virtual void cursor(bool /*visible*/) {}
  // Graphics mode was entered (true) or left for the text screen (false).
  virtual void graphics(bool /*on*/) {}
  // The program ends with `code` at clock time `now`: what the observer writes is finished here. Returns the
  // code the run ends with: `code`, or another when an output could not be finished.
  virtual int closing(platform::Micros /*now*/, int code) { return code; }
  // The program ended with `code`.
  virtual void finished(int /*code*/) {}
};

// An observer that watches nothing, for a backend given none.
inline HeadlessObserver& no_observer() {
  static HeadlessObserver none;
  return none;
}

}  // namespace session

// The headless backend: a virtual clock, input from a script of timed events (input_script.h), and what the
// program shows told to an observer (observer.h). It keeps no record of its own, so a run of any length
// takes the same memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/time_of_day.h"
#include "platform/types.h"
#include "session/input_script.h"
#include "session/observer.h"

namespace backends::headless {

class HeadlessBackend : public platform::Backend {
 public:
  // The clock reads `start` o'clock at time 0. The observer, when given, must outlive the backend; without
  // one nothing is watched.
  explicit HeadlessBackend(session::InputScript script = session::InputScript(),
                           platform::TimeOfDay start = {}, session::HeadlessObserver* observer = nullptr);

  // Settings.
  bool display_available = true;
  std::string no_display_reason = "the headless backend was started without a display";
  bool mouse_available = true;

  session::InputScript& script() { return script_; }
  const session::InputScript& script() const { return script_; }

  host::Status probe_display() override;
  host::Status enter_graphics(platform::Machine& m) override;
  bool has_mouse() const override { return mouse_available; }
  platform::Micros run_until(platform::Machine& m, platform::Micros now) override;
  platform::Micros wait_for_input(platform::Machine& m, platform::Micros now) override;
  void speaker(platform::Micros at, std::uint32_t divisor) override;
  void cursor(bool visible) override;
  platform::TimeOfDay time_of_day(platform::Micros now) override;
  void leave_graphics() override;
  void text_line(int column, int row, std::string_view cp437_text) override;
  int finish(platform::Micros now, int code) override;

 private:
  session::InputScript script_;
  platform::TimeOfDay start_;
  session::HeadlessObserver& observer_;
};

// Time of day `elapsed` after `start` (platform/time_of_day.h).
using platform::add_time;

}  // namespace backends::headless

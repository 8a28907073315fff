// The headless backend: a virtual clock, input from a script of timed events (input_script.h), and what the
// program shows told to an observer (observer.h). It keeps no record of its own, so a run of any length
// takes the same memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/headless/input_script.h"
#include "platform/headless/observer.h"
#include "platform/time_of_day.h"
#include "platform/types.h"

namespace platform::headless {

class HeadlessBackend : public Backend {
 public:
  // The clock reads `start` o'clock at time 0. The observer, when given, must outlive the backend; without
  // one nothing is watched.
  explicit HeadlessBackend(InputScript script = InputScript(), TimeOfDay start = {},
                           HeadlessObserver* observer = nullptr);

  // Settings.
  bool display_available = true;
  std::string no_display_reason = "the headless backend was started without a display";
  bool mouse_available = true;

  InputScript& script() { return script_; }
  const InputScript& script() const { return script_; }

  Status probe_display() override;
  Status enter_graphics(Machine& m) override;
  bool has_mouse() const override { return mouse_available; }
  Micros run_until(Machine& m, Micros now) override;
  Micros wait_for_input(Machine& m, Micros now) override;
  void speaker(Micros at, std::uint32_t divisor) override;
  void cursor(bool visible) override;
  TimeOfDay time_of_day(Micros now) override;
  void leave_graphics() override;
  void text_line(int column, int row, std::string_view cp437_text) override;
  void finish(Micros now, int code) override;

 private:
  InputScript script_;
  TimeOfDay start_;
  HeadlessObserver& observer_;
};

// Time of day `elapsed` after `start` (platform/time_of_day.h).
using platform::add_time;

}  // namespace platform::headless

// A recorded session played back in another backend (a window) at its own pace, for watching: the game's
// input comes from the recording, the clock keeps the other backend's real time, and the time of day is the
// recording's. Any key the viewer presses ends the run (as closing the window does) and reaches the game no
// further; the viewer's mouse is not passed on.
#pragma once

#include <optional>
#include <string_view>

#include "platform/backend.h"
#include "platform/headless/input_script.h"
#include "platform/machine.h"

namespace platform::headless {

class ReplayBackend final : public Backend, public InputFilter {
 public:
  // `shown` must outlive this backend; `start` is the recording's time of day at its start.
  ReplayBackend(Backend& shown, InputScript script, TimeOfDay start);

  // Attaches the filter to the machine; called before the program starts.
  void attach(Machine& m) { m.input_filter = this; }

  Status probe_display() override { return shown_.probe_display(); }
  Status enter_graphics(Machine& m) override { return shown_.enter_graphics(m); }
  bool has_mouse() const override { return true; }
  Micros run_until(Machine& m, Micros now) override;
  Micros wait_for_input(Machine& m, Micros now) override;
  void speaker(Micros at, std::uint32_t divisor) override { shown_.speaker(at, divisor); }
  void cursor(bool visible) override { shown_.cursor(visible); }
  TimeOfDay time_of_day(Micros now) override;
  void leave_graphics() override { shown_.leave_graphics(); }
  void text_line(int column, int row, std::string_view cp437_text) override {
    shown_.text_line(column, row, cp437_text);
  }
  void finish(Micros now, int code) override { shown_.finish(now, code); }

  std::optional<InputEvent> filter(const InputEvent& ev) override;

 private:
  Micros play(Machine& m, Micros now);

  Backend& shown_;
  InputScript script_;
  TimeOfDay start_;
  bool playing_ = false;  // the recording's own events are being delivered
};

}  // namespace platform::headless

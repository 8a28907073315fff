// A recorded session played back in another backend (a window) at its own pace, for watching: the game's
// input comes from the recording, the clock keeps the other backend's real time, and the time of day is the
// recording's. Any key the viewer presses ends the run (as closing the window does) and reaches the game no
// further; the viewer's mouse is not passed on.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/backend.h"
#include "platform/machine.h"
#include "session/input_script.h"

namespace session {

class ReplayBackend final : public platform::Backend, public platform::InputFilter {
 public:
  // `shown` must outlive this backend; `start` is the recording's time of day at its start.
  ReplayBackend(platform::Backend& shown, InputScript script, platform::TimeOfDay start);

  // Attaches the filter to the machine; called before the program starts.
  void attach(platform::Machine& m) { m.input_filter = this; }
  // A press of a mouse button (a click, a tap on a touch screen) ends the run too, as a key does.
  void end_on_press() { end_on_press_ = true; }
  // Told once, when the recording has run out and the other backend goes on alone.
  void on_end(std::function<void()> told) { on_end_ = std::move(told); }
  // Whether the viewer ended the run (a key, or a press where it ends it) before the recording did.
  bool ended_by_viewer() const { return ended_by_viewer_; }

  host::Status probe_display() override { return shown_.probe_display(); }
  host::Status enter_graphics(platform::Machine& m) override { return shown_.enter_graphics(m); }
  bool has_mouse() const override { return true; }
  platform::Micros run_until(platform::Machine& m, platform::Micros now) override;
  platform::Micros wait_for_input(platform::Machine& m, platform::Micros now) override;
  void speaker(platform::Micros at, std::uint32_t divisor) override { shown_.speaker(at, divisor); }
  void cursor(bool visible) override { shown_.cursor(visible); }
  void scene(platform::Scene s) override { shown_.scene(s); }
  void say(std::string_view utf8_text) override { shown_.say(utf8_text); }
  void board(const platform::BoardView& view) override { shown_.board(view); }
  platform::TimeOfDay time_of_day(platform::Micros now) override;
  void leave_graphics() override { shown_.leave_graphics(); }
  void text_line(int column, int row, std::string_view cp437_text) override {
    shown_.text_line(column, row, cp437_text);
  }
  int finish(platform::Micros now, int code) override { return shown_.finish(now, code); }

  std::optional<platform::InputEvent> filter(const platform::InputEvent& ev) override;

 private:
  // The recording's events due by `now` (or, waiting, at its next event) given to the machine; the other
  // backend, which stands at `shown_at`, is told of the recording's skips beyond it.
  platform::Micros play(platform::Machine& m, platform::Micros now, bool wait, platform::Micros shown_at);

  platform::Backend& shown_;
  InputScript script_;
  platform::TimeOfDay start_;
  bool playing_ = false;  // the recording's own events are being delivered
  bool end_on_press_ = false;
  bool ended_by_viewer_ = false;
  std::function<void()> on_end_;
  // Tells on_end_ once the recording has run out.
  void tell_if_ended();
  // After the recording's last event, until the game next waits for input: the clock is still the
  // recording's, not the other backend's real time.
  bool keeps_recordings_clock_ = true;
};

}  // namespace session

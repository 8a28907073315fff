// The headless backend: a virtual clock, input from a script of timed events, and a record of what the
// program did. Only delays and the cost of drawing move the clock; when the program waits for input the
// clock jumps to the next scripted event, and when there is none the run stalls (Stall is thrown).
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/types.h"

namespace platform::headless {

struct ScriptEvent {
  enum class Kind : std::uint8_t { input, snap };
  Micros at = 0;
  Kind kind = Kind::input;
  InputEvent input{};
  std::string name;  // snap: the picture's name
};

struct SpeakerChange {
  Micros at = 0;
  std::uint32_t divisor = 0;  // 0: silent
};

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(std::vector<ScriptEvent> script = {}, TimeOfDay start = {});

  // Settings.
  bool display_available = true;
  std::string no_display_reason = "the headless backend was started without a display";
  bool mouse_available = true;
  std::ostream* text_out = nullptr;  // where the text screen's lines go (standard output in a run)
  std::function<void(const std::string& name, const Machine& m)> on_snap;
  std::function<void(Micros at, std::uint32_t divisor)> on_speaker;
  // Once the script's last event has passed, the program may still run on by itself for a while (a
  // demonstration ends with its end screen, which then waits). A program that runs on longer than this
  // without waiting (the left button held on the demonstration's menu line for good restarts it forever)
  // stalls as well.
  Micros run_on_limit = 60'000'000;

  // What happened.
  std::vector<SpeakerChange> speaker_log;
  std::vector<std::string> text_lines;  // code page 437
  bool cursor_shown = false;
  bool in_graphics = false;
  int finished_code = -1;

  void add(ScriptEvent ev);  // events must come in time order
  std::size_t events_left() const { return script_.size() - next_; }

  Status probe_display() override;
  Status enter_graphics(Machine& m) override;
  bool has_mouse() const override { return mouse_available; }
  Micros run_until(Machine& m, Micros now) override;
  Micros wait_for_input(Machine& m, Micros now) override;
  void speaker(Micros at, std::uint32_t divisor) override;
  void cursor(bool visible) override { cursor_shown = visible; }
  TimeOfDay time_of_day(Micros now) override;
  void leave_graphics() override;
  void text_line(int column, int row, std::string_view cp437_text) override;
  void finish(Micros now, int code) override;

 private:
  void fire(Machine& m, const ScriptEvent& ev);
  std::vector<ScriptEvent> script_;
  // A program that keeps polling and drawing without letting time pass (the marker redrawn over a full
  // column while the button is held) would spin forever in virtual time; after this many calls at one
  // time the clock goes on to the next event, as a real machine's loop would reach it.
  static constexpr int kSpinLimit = 256;
  Micros spin_at_ = -1;
  int spin_count_ = 0;
  std::size_t next_ = 0;
  TimeOfDay start_;
};

// Time of day `elapsed` after `start`, to the hundredth of a second, wrapping at midnight.
TimeOfDay add_time(const TimeOfDay& start, Micros elapsed);

}  // namespace platform::headless

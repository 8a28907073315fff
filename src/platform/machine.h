// The machine the game runs on: screen, palette, clock, keyboard, mouse, speaker, text screen, random
// generator, all in memory and shared by every backend.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/file_cache.h"
#include "platform/backend.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/key_queue.h"
#include "platform/mouse_driver.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/text_screen.h"
#include "platform/trace_writer.h"
#include "platform/types.h"

namespace platform {

// What drawing costs on the clock, the same for every backend. The end screens' wipes and the draw's glide
// have no delays of their own; these costs give them their pace.
constexpr Micros kLineCost = 900;  // one LINE call: a wipe of 480..642 lines takes about half a second
constexpr Micros kSoundCost = 37;  // one SOUND call: the glide of 8184 calls takes about 0.3 s

// Told of the input the game receives, for a recording of the session: each event with the clock time from
// which the game can see it, and each jump of the clock that no delay of the game asked for (a window run's
// clock catching up with real time after it fell behind, or a wait for input that came back without any,
// woken for a frame or the sound: a replay's wait goes on to the next event). The game looks at the clock
// many times at one time (polling does not move it), so each also comes with the number of the backend's
// calls that had already come back at that time (Machine::calls_at). Replaying the events at those times and
// calls, with those jumps, on a virtual clock takes the game through the same states.
class InputObserver {
 public:
  virtual ~InputObserver() = default;
  virtual void input(Micros at, int call, const InputEvent& ev) = 0;
  // The clock, asked to move to `from` (at that call), went on to `to`.
  virtual void clock_jump(Micros from, int call, Micros to) = 0;
  // The run ends with `code`, before its trace's exit line: the code it ends with (another one when what
  // the observer wrote could not be written).
  virtual int closing(int code) { return code; }
};

// Stands between a backend and the machine: each input event the backend delivers is replaced by what the
// filter gives back, or dropped when it gives nothing.
class InputFilter {
 public:
  virtual ~InputFilter() = default;
  virtual std::optional<InputEvent> filter(const InputEvent& ev) = 0;
};

// The machine of one run. Constructing it powers it on and makes it the current machine, which the platform
// operations act on (machine()); destroying it powers it off. There is one at a time. A program's run holds
// its machine for exactly its own life (run::Run); the tools that draw the data files, and tests of single
// parts, hold one of their own.
class Machine {
 public:
  // The backend (none for a machine that only draws, as the tools' is) must outlive the machine.
  explicit Machine(Backend* backend);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Screen screen;
  int colour = 15;  // the current drawing colour
  TextStyle text_style;
  bool graphics_mode = false;
  TextScreen text;
  KeyQueue keys;
  MouseDriver mouse;
  Random rng;
  std::uint32_t speaker_divisor = 0;  // 0: silent
  host::FileCache files;              // the files the game has read, kept for when it reads them again
  Trace* trace = nullptr;
  // What the trace has gathered goes out: the machine does so when it waits for input, a backend that waits
  // for real time when it does.
  void flush_trace() const {
    if (trace != nullptr) trace->flush();
  }
  InputObserver* input_observer = nullptr;  // when set, told of every input event
  InputFilter* input_filter = nullptr;      // when set, every input event goes through it
  GraphicsDriver driver;                    // the registered display driver and the last graphics result
  std::vector<std::string> arguments;       // the command line (argument 0 is the program)
  std::filesystem::path data_dir;           // where the data files are opened; empty: the current directory
  // Data files opened from elsewhere than the data directory, by name: a language's own pictures and
  // description (data_search.h, find_language_files).
  std::map<std::string, std::filesystem::path, std::less<>> data_files;
  FontCache fonts;

  Backend& backend() { return *backend_; }
  bool has_backend() const { return backend_ != nullptr; }

  Micros now() const { return now_; }
  // Lets `dt` pass on the clock (a delay or the cost of drawing).
  void advance(Micros dt);

  // Brings in the input due by now. Called by every keyboard and mouse query.
  void pump();
  // A poll found nothing new; after enough of them in a row the backend waits for input.
  void idle_poll();

  // Called by backends: one input event, now.
  void deliver(const InputEvent& given);
  bool quit_requested() const { return quit_requested_; }

  // How many of the backend's calls have come back with the clock at `t` so far (0 for any time but the
  // clock's latest).
  int calls_at(Micros t) const { return t == counted_at_ ? calls_counted_ : 0; }

  // Marks the screen changed, all of it: for those that write its pixels without saying where.
  void touch_screen() {
    screen.mark_all();
    screen_drawn();
  }
  // Marks the screen changed where a drawing operation has already marked it (Screen::mark).
  void screen_drawn() {
    screen.touch();
    activity_ = true;
  }

 private:
  void check_quit();
  // The backend was asked for `requested` (to wait for input, when `waited`) and the clock is now at now_:
  // tells the input observer of the jump, if there was one, and of the events delivered meanwhile.
  void returned(Micros requested, bool waited);

  Backend* backend_ = nullptr;
  Micros now_ = 0;
  int idle_polls_ = 0;
  bool activity_ = false;
  bool quit_requested_ = false;
  bool quit_thrown_ = false;
  Micros counted_at_ = -1;             // the time of the last return from the backend
  int calls_counted_ = 0;              // the returns at that time
  std::vector<InputEvent> delivered_;  // input delivered during the backend's call, for the observer
};

// The current machine: the one pointer the platform operations keep, since they keep the old platform's
// calls without a machine argument. Set by Machine's constructor and cleared by its destructor, so it
// lives exactly as long as that machine (in a program's run, as long as the run); asking with no machine
// there is a logic error.
Machine& machine();

}  // namespace platform

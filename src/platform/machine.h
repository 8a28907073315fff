// The machine the game runs on: screen, palette, clock, keyboard, mouse, speaker, text screen, random
// generator, all in memory and shared by every backend.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/key_queue.h"
#include "platform/mouse_driver.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/text_screen.h"
#include "platform/trace.h"
#include "platform/types.h"

namespace platform {

// What drawing costs on the clock, the same for every backend. The end screens' wipes and the draw's glide
// have no delays of their own; these costs give them their pace.
constexpr Micros kLineCost = 900;  // one LINE call: a wipe of 480..642 lines takes about half a second
constexpr Micros kSoundCost = 37;  // one SOUND call: the glide of 8184 calls takes about 0.3 s

// The machine of one run. Constructing it powers it on and makes it the run's machine, which the platform
// operations act on; destroying it ends the run. There is one at a time.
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
  Trace* trace = nullptr;
  GraphicsDriver driver;               // the registered display driver and the last graphics result
  std::vector<std::string> arguments;  // the command line (argument 0 is the program)
  std::filesystem::path data_dir;      // where the data files are opened; empty: the current directory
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
  void deliver(const InputEvent& ev);
  bool quit_requested() const { return quit_requested_; }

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

  Backend* backend_ = nullptr;
  Micros now_ = 0;
  int idle_polls_ = 0;
  bool activity_ = false;
  bool quit_requested_ = false;
  bool quit_thrown_ = false;
};

// The machine of the run; only while one exists.
Machine& machine();

}  // namespace platform

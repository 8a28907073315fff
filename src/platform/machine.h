// The machine the game runs on: screen, palette, clock, keyboard, mouse, speaker, text screen, random
// generator, all in memory and shared by every backend.
#pragma once

#include <cstdint>

#include "platform/backend.h"
#include "platform/key_queue.h"
#include "platform/mouse_driver.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/text_screen.h"
#include "platform/trace.h"
#include "platform/types.h"

namespace platform {

struct TextStyle {
  int font = 0;  // 0 the built-in font, 1 triplex, 2 small
  int direction = 0;
  int size = 1;
};

// What drawing costs on the clock, the same for every backend. The end screens' wipes and the draw's glide
// have no delays of their own; these costs give them their pace.
constexpr Micros kLineCost = 900;  // one LINE call: a wipe of 480..642 lines takes about half a second
constexpr Micros kSoundCost = 37;  // one SOUND call: the glide of 8184 calls takes about 0.3 s

class Machine {
 public:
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

  // Puts the machine in its power-on state and attaches the backend (which must outlive its use).
  void reset(Backend* backend);
  Backend& backend() { return *backend_; }
  bool has_backend() const { return backend_ != nullptr; }

  Micros now() const { return now_; }
  // Lets `dt` pass on the clock (a delay or the cost of drawing).
  void advance(Micros dt);

  // Brings in the input due by now. Called by every keyboard and mouse query.
  void pump();
  // A poll found nothing new; after enough of them in a row the backend waits for input.
  void idle_poll();
  // Something changed that a polling loop may react to.
  void note_activity() { activity_ = true; }

  // Called by backends: one input event, now.
  void deliver(const InputEvent& ev);
  bool quit_requested() const { return quit_requested_; }

  // Marks the screen changed.
  void touch_screen() {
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

// The one machine of the run.
Machine& machine();

}  // namespace platform

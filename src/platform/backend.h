// The seam between the game and the machine it runs on.
//
// The game never sees a backend: it calls the platform operations (graphics.h, crt.h, mouse_driver.h), which
// keep the screen, the palette, the keyboard buffer, the mouse driver, the speaker and the text screen in
// memory (machine.h) and tell the backend what it needs to show, play and deliver. A backend implements:
//
//  - the display: whether there is one, entering and leaving graphics mode, and showing machine.screen;
//  - the clock: the game's clock moves on by delays and by the cost of drawing; a backend that runs in real
//    time waits until real time has caught up, a headless one lets virtual time jump;
//  - input: keys and mouse events handed to Machine::deliver as they happen on the clock;
//  - the speaker: its state changes, each stamped with the clock time from which it holds;
//  - the text screen at the end of the run, and the time of day.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/status.h"
#include "platform/key_queue.h"
#include "platform/mouse_driver.h"
#include "platform/types.h"

namespace platform {

class Machine;

struct InputEvent {
  enum class Kind : std::uint8_t { key, mouse_move, button_down, button_up, quit };
  Kind kind = Kind::key;
  KeyStroke key{};
  int x = 0;  // mouse_move: driver units, horizontal 0..639, vertical 0..199
  int y = 0;
  MouseButton button = MouseButton::left;
  // mouse_move, button_down, button_up: the pointer is a finger on a touch screen (the page's touch), not a
  // mouse.
  bool finger = false;
  // (A script holds its events packed, every field of them: a field added here is packed there too.)
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Registering the display driver asks whether there is a display at all: nothing when there is, otherwise
  // the reason there is none.
  virtual host::Status probe_display() = 0;
  // Enters the 320 x 200 x 256 mode showing m.screen; nothing on success, otherwise the reason it failed.
  virtual host::Status enter_graphics(Machine& m) = 0;
  // Whether a pointing device is there; without one the mouse driver reports a resting pointer.
  virtual bool has_mouse() const { return true; }

  // The game's clock has reached `now`. Hand every input event due by then to m.deliver(), show the
  // screen if it changed and a frame is due, and, running in real time, wait until `now` has come.
  // Returns the clock's time afterwards, never earlier than `now` (a real-time backend that fell behind
  // returns the real time).
  virtual Micros run_until(Machine& m, Micros now) = 0;

  // The clock went on from `from` to `to` without that time passing (a replayed recording's skip): a
  // real-time backend takes it as passed rather than waiting it out.
  virtual void clock_jumped(Micros /*from*/, Micros /*to*/) {}

  // The program keeps polling and nothing changes. Block until input may have arrived and return the
  // clock's time then, never earlier than `now`. A scripted backend with no input left throws Stall.
  virtual Micros wait_for_input(Machine& m, Micros now) = 0;

  // From clock time `at` on, the speaker is silent (divisor 0) or sounds 1193181 / divisor Hz.
  virtual void speaker(Micros at, std::uint32_t divisor) = 0;

  virtual void cursor(bool visible) = 0;

  // A screen of the game begins (platform::scene). The picture needs nothing of it; a backend that shows more
  // than the picture follows it (the page offers a finished game for sharing on its end screen).
  virtual void scene(Scene /*s*/) {}

  // Something is said of the game (platform::say): UTF-8, a whole sentence or more in the run's language.
  // A backend that can say it (the page's live region, the window's speech) does; it never waits for it.
  virtual void say(std::string_view /*utf8_text*/) {}

  // The board changed, or the player's marker moved (platform::board): a backend that shows the board beside
  // the picture (the page's column buttons) follows it.
  virtual void board(const BoardView& /*view*/) {}

  // The time of day at clock time `now`.
  virtual TimeOfDay time_of_day(Micros now) = 0;

  // Graphics mode is left for the 80 x 25 text screen.
  virtual void leave_graphics() = 0;

  // A line ending at the cursor has been written on the text screen, starting at (column, row), 1-based.
  virtual void text_line(int column, int row, std::string_view cp437_text) = 0;

  // The program ends with `code` at clock time `now` (the run says so, once, after every way out); the
  // backend lets the last sound play out and closes what it opened. Returns the code the program ends with:
  // `code`, or exit_code::kOutput when a file the backend wrote could not be finished and `code` was 0.
  virtual int finish(Micros now, int code) = 0;
};

}  // namespace platform

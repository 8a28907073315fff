// The game's mouse: show and hide the cursor, the horizontal position, the left button.
#pragma once

#include <cstdint>

#include "screen/controls.h"

namespace screen {

// The positions the game keeps of the mouse.
struct MouseState {
  std::int16_t E1 = 0;  // horizontal position last read by the player's move
  std::int16_t E3 = 0;  // vertical position of the left button's last press
  std::int16_t E4 = 0;  // horizontal position saved when the column marker was drawn
};

// The state before the first read of a run: E1 is the pointer's position at start, so a resting mouse
// moves nothing.
MouseState start_mouse();

void ECURBE();                // show the cursor
void ECURKI();                // hide the cursor
std::int16_t EGER();          // the current horizontal position, 0..639
bool BALGOMB(MouseState& m);  // true while the left button alone is held; sets E3

// Until a key is waiting (it is not taken) or the left button is down: the opening screen's, the
// description's and the end screens' wait, and the menu's.
void wait_for_key_or_button(MouseState& m);
// The same, where a left button already down when the wait begins counts only once it has been released,
// when `held_button_waits` (otherwise the classic wait above).
void wait_for_key_or_button(MouseState& m, bool held_button_waits);
// Whether the left button is down now (with any other).
bool left_button_down();
// Whether the left button has been pressed since the last look (BALGOMB's or this), even when it was
// released before this look: a quick click is never missed. Sets E3 as BALGOMB does.
bool left_clicked(MouseState& m);
// Forgets the presses of the left button so far: the next left_clicked counts only a new one.
void forget_clicks();
// The controls in effect now: `chosen`, or with the finger's rules while the pointer is a finger on a
// touch screen (the last motion or button came from one).
Controls in_effect(const Controls& chosen);
// Takes an Esc waiting in the keyboard buffer; any other key is left waiting.
void take_esc();

}  // namespace screen

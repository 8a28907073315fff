// The game's mouse: show and hide the cursor, the horizontal position, the left button.
#pragma once

#include <cstdint>

namespace screen {

inline std::int16_t E1 = 0;  // horizontal position last read by the player's move
inline std::int16_t E3 = 0;  // vertical position of the left button's last press
inline std::int16_t E4 = 0;  // horizontal position saved when the column marker was drawn

void ECURBE();        // show the cursor
void ECURKI();        // hide the cursor
std::int16_t EGER();  // the current horizontal position, 0..639
bool BALGOMB();       // true while the left button alone is held; sets E3

// E1 before the first read of a run: the pointer's position at start, so a resting mouse moves nothing.
void init_mouse_state();

}  // namespace screen

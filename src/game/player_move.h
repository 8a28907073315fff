// The player's move: the column marker, moved by keys or the mouse, and the player's drop.
#pragma once

#include "game/program.h"

namespace game {

// Shows the marker over the column of the player's last drop and lets the player move it ('+', '-', the
// mouse) and drop (space, the left button) into a column with room; Esc sets KI and returns at once.
void JATLEP(Program& p);

}  // namespace game

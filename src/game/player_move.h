// The player's move: the column marker, moved by keys or the mouse, and the player's drop.
#pragma once

#include "game/program.h"
#include "rules/board.h"

namespace game {

// Shows the marker over the column of the player's last drop and lets the player move it ('+', '-', the
// mouse) and drop (space, the left button) into a column with room; Esc sets KI and returns at once.
void JATLEP(Program& p);

// The move of one of two people on one screen: red plays the player's slot (JATEKOS, P), yellow the
// computer's (GEP, N), each with its own piece as the marker, over the column of its own last drop, and
// the controls' rules of the move; no move is taken back.
void two_player_move(Program& p, rules::Side side);

}  // namespace game

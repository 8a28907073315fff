// The number of the current move pair beside the board.
#pragma once

#include "rules/state.h"

namespace game {

// Erases the number drawn before (S, drawn again in colour 0) and draws LEPES in colour 200 beside the board.
void draw_move_number(rules::GameState& g);

// The same for the number `shown` instead of LEPES, after a move pair was taken back: nothing is drawn for
// a number below 1.
void redraw_move_number(rules::GameState& g, int shown);

}  // namespace game

// The number of the current move pair beside the board.
#pragma once

namespace game {

// Erases the number drawn before (S, drawn again in colour 0) and draws LEPES in colour 200 at (260, 70).
void draw_move_number();

}  // namespace game

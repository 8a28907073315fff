// The end-of-game screens: the result picture, a sweep of tones, the wait, and for a win the wipe.
#pragma once

#include <optional>

#include "game/program.h"
#include "rules/board.h"

namespace game {

void NYERTJAT(Program& p);   // the player won
void NYERTGEP(Program& p);   // the computer won
void DONTETLEN(Program& p);  // draw

// The end of a game of two people on one screen: no result picture (those speak to one player), the
// winner named ("red wins") or the draw, the winning four marked, a win's rising sweep, the wait, the
// wipe. `winner` is the side whose slot won, nothing for a draw.
void two_player_end(Program& p, std::optional<rules::Side> winner);

}  // namespace game

// The end-of-game screens: the result picture, a sweep of tones, the wait, and for a win the wipe.
#pragma once

#include "game/program.h"

namespace game {

void NYERTJAT(Program& p);   // the player won
void NYERTGEP(Program& p);   // the computer won
void DONTETLEN(Program& p);  // draw

}  // namespace game

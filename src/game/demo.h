// The demonstration: the computer plays both sides until a key or a click between move pairs.
#pragma once

#include "game/program.h"

namespace game {

// Plays one demonstration game; the player's side begins. Returns after an end screen, or at once when a
// key is waiting (it stays waiting) or the left button is down between two move pairs.
void DEMO(Program& p);

}  // namespace game

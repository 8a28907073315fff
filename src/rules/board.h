// Board reset and the animated piece drop.
#pragma once

#include "rules/state.h"

namespace rules {

// Which of the two board slots a drop fills: the player's (JATEKOS, image P, JATLEPETT) or the
// computer's (GEP, image N, GEPLEPETT). In the demo the computer's slot plays both sides in turn.
enum class Side { player, computer };

// Every cell of both boards empty, every landing row 8.
void board_reset(GameState& g);

// Drops the side's piece into column c (1..7) with its falling animation and tones, and records it.
void piece_drop(GameState& g, int c, Side side);

}  // namespace rules

// Win detection: a line of four through the newest piece of a side.
#pragma once

#include "rules/state.h"

namespace rules {

// True when cell (c, r), taken to hold the side's piece, completes a line of four in `board`.
bool completes_line(const TABLA& board, int c, int r);

bool VIZSGALJATVGA(const GameState& g);  // the player: board JATEKOS, column JATLEPETT
bool VIZSGALGEPVGA(const GameState& g);  // the computer: board GEP, column GEPLEPETT

}  // namespace rules

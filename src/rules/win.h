// Win detection: a line of four through the newest piece of a side.
#pragma once

#include <array>
#include <optional>

#include "rules/state.h"

namespace rules {

struct CellPosition {
  int c = 0;  // column 1..7
  int r = 0;  // row 1..8
  friend bool operator==(const CellPosition&, const CellPosition&) = default;
};
using LineOfFour = std::array<CellPosition, 4>;

// True when cell (c, r), taken to hold the side's piece, completes a line of four in `board`.
bool completes_line(const TABLA& board, int c, int r);
// The cells of the first line (in the order completes_line examines them) that cell (c, r) completes: the
// cell itself first, then the other three; nothing when it completes none.
std::optional<LineOfFour> completed_line(const TABLA& board, int c, int r);
// The line of four through a side's newest piece, the top piece of `column`; nothing when there is none.
std::optional<LineOfFour> winning_line(const TABLA& board, const LandingRows& landing, int column);

bool VIZSGALJATVGA(const GameState& g);  // the player: board JATEKOS, column JATLEPETT
bool VIZSGALGEPVGA(const GameState& g);  // the computer: board GEP, column GEPLEPETT

}  // namespace rules

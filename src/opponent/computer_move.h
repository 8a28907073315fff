// The computer's move: score, order, draw among the best, drop.
#pragma once

#include <array>
#include <cstdint>

#include "opponent/evaluation.h"

namespace opponent {

struct Choice {
  Scores order{};                         // HOVA after ordering, positions 1..7
  std::array<std::int16_t, 8> columns{};  // TOMB after ordering
  int count = 0;                          // how many columns share the best score
};

// Steps 2..4 of the move: the bubble ordering of the scores and the count of best columns.
Choice order_columns(const Scores& scores);

// Scores the columns for the side in GEP, draws among the best and drops the piece there.
void GEPLEPVGA(rules::GameState& g);

}  // namespace opponent

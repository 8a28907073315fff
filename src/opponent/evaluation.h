// The column evaluation: the score of each column for the side in GEP against the side in JATEKOS.
#pragma once

#include <array>
#include <cstdint>

#include "game/state.h"

namespace opponent {

// Scores indexed by column 1..7; index 0 is unused.
using Scores = std::array<std::int16_t, game::SZEL + 1>;

constexpr std::int16_t kFullColumn = -1000;

Scores evaluate_columns(const game::TABLA& gep, const game::TABLA& jatekos,
                        const std::array<std::int8_t, game::SZEL + 1>& legfelso);
// Over the globals GEP, JATEKOS and LEGFELSO.
Scores evaluate_columns();

}  // namespace opponent

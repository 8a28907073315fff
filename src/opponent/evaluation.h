// The column evaluation: the score of each column for the side in GEP against the side in JATEKOS.
#pragma once

#include <array>
#include <cstdint>

#include "rules/state.h"

namespace opponent {

// Scores indexed by column 1..7; index 0 is unused.
using Scores = std::array<std::int16_t, rules::SZEL + 1>;

constexpr std::int16_t kFullColumn = -1000;
// A column with room scores in kLowestScore..kHighestScore (every negative, every positive weight at once).
constexpr int kLowestScore = -132;
constexpr int kHighestScore = 1869;

constexpr int kPatternGroups = 26;

// `own` holds the pieces of the side the columns are scored for (GEP), `rival` those of the other side
// (JATEKOS).

// The contribution of pattern group `group` (1..26, in the order they are applied) to the score of column
// c with landing row `landing`; 0 for a group number outside 1..26.
int group_score(int group, const rules::TABLA& own, const rules::TABLA& rival, int c, int landing);

Scores evaluate_columns(const rules::TABLA& own, const rules::TABLA& rival,
                        const rules::LandingRows& landing_rows);
// Over the game state's GEP, JATEKOS and LEGFELSO.
Scores evaluate_columns(const rules::GameState& g);

}  // namespace opponent

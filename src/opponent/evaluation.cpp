#include "opponent/evaluation.h"

#include <cstddef>

namespace opponent {
namespace {

using rules::HOSSZ;
using rules::SZEL;
using rules::TABLA;

// Line groups look along a line through the landing cell; cell-above groups along a line through the
// cell above it, which the opponent could take next.
enum class Kind : std::uint8_t { line, above };
enum class Board : std::uint8_t { rival, own };

struct Offset {
  int dc;
  int dr;
};

// One pattern group. Every offset is measured from the landing cell. A line group adds `alone` for its
// first cell and `pair` more for the second; a cell-above group needs both for `pair`. Only then are the
// third cell and the far-end cell tested, each on its own.
struct Group {
  Kind kind;
  Board board;
  Offset first, second, third;
  bool has_far;
  Offset far;
  int alone, pair, third_weight, far_weight;
};

constexpr Group block(Offset a, Offset b, Offset c, Offset far) {
  return {Kind::line, Board::rival, a, b, c, true, far, 1, 3, 40, 40};
}
constexpr Group block_down() {
  return {Kind::line, Board::rival, {0, 1}, {0, 2}, {0, 3}, false, {0, 0}, 1, 3, 40, 0};
}
constexpr Group extend(Offset a, Offset b, Offset c, Offset far) {
  return {Kind::line, Board::own, a, b, c, true, far, 1, 2, 100, 100};
}
constexpr Group extend_down() {
  return {Kind::line, Board::own, {0, 1}, {0, 2}, {0, 3}, false, {0, 0}, 1, 2, 100, 0};
}
constexpr Group give_away(Offset a, Offset b, Offset c, Offset far) {
  return {Kind::above, Board::rival, a, b, c, true, far, 0, -1, -8, -8};
}
constexpr Group spoil(Offset a, Offset b, Offset c) {
  return {Kind::above, Board::own, a, b, c, false, {0, 0}, 0, -1, -4, 0};
}

// The 26 pattern groups in the order they are applied.
constexpr std::array<Group, kPatternGroups> kGroups{{
    // block: the opponent's pieces in line with the landing cell
    block({+1, 0}, {+2, 0}, {+3, 0}, {-1, 0}),      // 1 right
    block_down(),                                   // 2 down
    block({+1, +1}, {+2, +2}, {+3, +3}, {-1, -1}),  // 3 down-right
    block({+1, -1}, {+2, -2}, {+3, -3}, {-1, +1}),  // 4 up-right
    block({-1, 0}, {-2, 0}, {-3, 0}, {+1, 0}),      // 5 left
    block({-1, +1}, {-2, +2}, {-3, +3}, {+1, -1}),  // 6 down-left
    block({-1, -1}, {-2, -2}, {-3, -3}, {+1, +1}),  // 7 up-left
    // extend: the side's own pieces in line with the landing cell
    extend({+1, 0}, {+2, 0}, {+3, 0}, {-1, 0}),      // 8 right
    extend_down(),                                   // 9 down
    extend({+1, +1}, {+2, +2}, {+3, +3}, {-1, -1}),  // 10 down-right
    extend({+1, -1}, {+2, -2}, {+3, -3}, {-1, +1}),  // 11 up-right
    extend({-1, 0}, {-2, 0}, {-3, 0}, {+1, 0}),      // 12 left
    extend({-1, +1}, {-2, +2}, {-3, +3}, {+1, -1}),  // 13 down-left
    extend({-1, -1}, {-2, -2}, {-3, -3}, {+1, +1}),  // 14 up-left
    // give-away: the opponent's pieces in line with the cell above. The far ends of 17 and 20 are the
    // landing cell's neighbour on the group's own side.
    give_away({+1, -1}, {+2, -1}, {+3, -1}, {-1, -1}),  // 15 right
    give_away({+1, 0}, {+2, +1}, {+3, +2}, {-1, -2}),   // 16 down-right
    give_away({+1, -2}, {+2, -3}, {+3, -4}, {+1, 0}),   // 17 up-right
    give_away({-1, -1}, {-2, -1}, {-3, -1}, {+1, -1}),  // 18 left
    give_away({-1, 0}, {-2, +1}, {-3, +2}, {+1, -2}),   // 19 down-left
    give_away({-1, -2}, {-2, -3}, {-3, -4}, {-1, 0}),   // 20 up-left
    // spoil: the side's own pieces in line with the cell above
    spoil({+1, -1}, {+2, -1}, {+3, -1}),  // 21 right
    spoil({+1, 0}, {+2, +1}, {+3, +2}),   // 22 down-right
    spoil({+1, -2}, {+2, -3}, {+3, -4}),  // 23 up-right
    spoil({-1, -1}, {-2, -1}, {-3, -1}),  // 24 left
    spoil({-1, 0}, {-2, +1}, {-3, +2}),   // 25 down-left
    spoil({-1, -2}, {-2, -3}, {-3, -4}),  // 26 up-left
}};

// Every weight at once, positive and negative: a column with room scores in this range, which fits 16
// bits and lies above the full column's score.
constexpr int weight_sum(bool positive) {
  int sum = 0;
  for (const Group& g : kGroups) {
    for (int w : {g.alone, g.pair, g.third_weight, g.far_weight}) {
      if ((w > 0) == positive) sum += w;
    }
  }
  return sum;
}
static_assert(weight_sum(true) == kHighestScore);
static_assert(weight_sum(false) == kLowestScore);
static_assert(kLowestScore > kFullColumn);

// The cell test: a cell off the board holds no piece; the bounds are tested before the cell is read.
bool holds(const TABLA& board, int x, int y) {
  if (x < 1 || x > SZEL || y < 1 || y > HOSSZ) return false;
  return board[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] == 1;
}

int apply(const Group& g, const TABLA& board, int c, int landing) {
  const auto at = [&](Offset o) { return holds(board, c + o.dc, landing + o.dr); };
  int score = 0;
  if (g.kind == Kind::line) {
    if (!at(g.first)) return 0;
    score += g.alone;
    if (!at(g.second)) return score;
  } else if (!at(g.first) || !at(g.second)) {
    return 0;
  }
  score += g.pair;
  if (at(g.third)) score += g.third_weight;
  if (g.has_far && at(g.far)) score += g.far_weight;
  return score;
}

}  // namespace

int group_score(int group, const TABLA& own, const TABLA& rival, int c, int landing) {
  if (group < 1 || group > kPatternGroups) return 0;
  const Group& g = kGroups[static_cast<std::size_t>(group - 1)];
  return apply(g, g.board == Board::own ? own : rival, c, landing);
}

Scores evaluate_columns(const TABLA& own, const TABLA& rival, const rules::LandingRows& landing_rows) {
  Scores scores{};
  for (int c = 1; c <= SZEL; ++c) {
    const int landing = landing_rows[static_cast<std::size_t>(c)];
    int score = 0;
    if (landing == 0) {
      score = kFullColumn;  // no pattern group is looked at
    } else {
      for (const Group& g : kGroups) score += apply(g, g.board == Board::own ? own : rival, c, landing);
    }
    scores[static_cast<std::size_t>(c)] = static_cast<std::int16_t>(score);
  }
  return scores;
}

Scores evaluate_columns(const rules::GameState& g) {
  return evaluate_columns(g.GEP, g.JATEKOS, g.LEGFELSO);
}

}  // namespace opponent

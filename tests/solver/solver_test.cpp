// The searches over a position: the bitboard's rules against a plain grid, the exact scores against a
// brute-force search of small endgames, and games played out to their end along the solver's best moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "solver/position.h"
#include "solver/search.h"
#include "support/case_name.h"

namespace {

using solver::kCells;
using solver::kColumns;
using solver::kRows;
using solver::Position;

// A plain grid, [column][row from the bottom], 0 empty, 1 and 2 the two sides, with its own four test.
struct Grid {
  std::array<std::array<int, kRows>, kColumns> cell{};
  std::array<int, kColumns> height{};
  int moves = 0;

  int side_to_move() const { return moves % 2 == 0 ? 1 : 2; }
  bool full(int c) const { return height[static_cast<std::size_t>(c)] == kRows; }
  int at(int c, int r) const {
    if (c < 0 || c >= kColumns || r < 0 || r >= kRows) return 0;
    return cell[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
  }
  // Whether the side to move's stone in column c makes four.
  bool wins_with(int c) const {
    const int r = height[static_cast<std::size_t>(c)];
    const int s = side_to_move();
    for (const auto& [dc, dr] : std::array<std::array<int, 2>, 4>{{{1, 0}, {0, 1}, {1, 1}, {1, -1}}}) {
      int n = 1;
      for (int k = 1; at(c + k * dc, r + k * dr) == s; ++k) ++n;
      for (int k = 1; at(c - k * dc, r - k * dr) == s; ++k) ++n;
      if (n >= 4) return true;
    }
    return false;
  }
  void play(int c) {
    auto& h = height[static_cast<std::size_t>(c)];
    cell[static_cast<std::size_t>(c)][static_cast<std::size_t>(h)] = side_to_move();
    ++h;
    ++moves;
  }
};

// Every line of play to the end, without pruning: the score in the solver's units.
int brute_force(const Grid& g) {
  if (g.moves == kCells) return 0;
  for (int c = 0; c < kColumns; ++c) {
    if (!g.full(c) && g.wins_with(c)) return (kCells + 1 - g.moves) / 2;
  }
  int best = -kCells;
  for (int c = 0; c < kColumns; ++c) {
    if (g.full(c)) continue;
    Grid next = g;
    next.play(c);
    best = std::max(best, -brute_force(next));
  }
  return best;
}

// A small generator of its own, so the positions are the same everywhere.
struct Lcg {
  std::uint32_t state;
  int below(int n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
  }
};

// A position of `stones` stones played at random from the empty board, no four on it; the moves in both.
struct Sample {
  Grid grid;
  Position position;
};
std::optional<Sample> random_position(Lcg& lcg, int stones) {
  Sample s;
  while (s.grid.moves < stones) {
    std::vector<int> open;
    for (int c = 0; c < kColumns; ++c) {
      if (!s.grid.full(c) && !s.grid.wins_with(c)) open.push_back(c);
    }
    if (open.empty()) return std::nullopt;
    const int c = open[static_cast<std::size_t>(lcg.below(static_cast<int>(open.size())))];
    s.grid.play(c);
    s.position.play(c);
  }
  return s;
}

TEST(SolverPosition, FourTestAgreesWithTheGrid) {
  Lcg lcg{7};
  for (int game = 0; game < 300; ++game) {
    Grid g;
    Position p;
    for (;;) {
      int c = lcg.below(kColumns);
      while (g.full(c)) c = (c + 1) % kColumns;
      ASSERT_TRUE(p.can_play(c));
      ASSERT_EQ(p.wins_with(c), g.wins_with(c)) << "game " << game << " move " << g.moves;
      const bool won = g.wins_with(c);
      g.play(c);
      p.play(c);
      if (won || g.moves == kCells) break;
      for (int k = 0; k < kColumns; ++k) EXPECT_EQ(p.can_play(k), !g.full(k));
    }
  }
}

struct SidesCase {
  const char* name;
  solver::Bits to_move;
  solver::Bits other;
  bool valid;
};

const SidesCase kSidesCases[] = {
    {"Empty", 0, 0, true},
    {"OneStoneEach", solver::cell_bit(0, 0), solver::cell_bit(1, 0), true},
    {"SecondMoverToMove", 0, solver::cell_bit(3, 0), true},
    {"TooManyOfTheSideToMove", solver::cell_bit(3, 0), 0, false},
    {"Overlap", solver::cell_bit(3, 0), solver::cell_bit(3, 0), false},
    {"Floating", solver::cell_bit(3, 1), solver::cell_bit(2, 0), false},
    {"GuardBit", 0, solver::Bits{1} << 8, false},
    {"AlreadyFour",
     solver::cell_bit(6, 0) | solver::cell_bit(6, 1) | solver::cell_bit(5, 0) | solver::cell_bit(5, 1),
     solver::cell_bit(0, 0) | solver::cell_bit(0, 1) | solver::cell_bit(0, 2) | solver::cell_bit(0, 3),
     false},
};

class SolverSides : public ::testing::TestWithParam<SidesCase> {};

TEST_P(SolverSides, RefusesWhatNoGameReaches) {
  const SidesCase& c = GetParam();
  EXPECT_EQ(Position::from_sides(c.to_move, c.other).has_value(), c.valid);
}

INSTANTIATE_TEST_SUITE_P(Cases, SolverSides, ::testing::ValuesIn(kSidesCases), testing_support::CaseName());

TEST(SolverPosition, MovesRefuseFullColumnsAndPlayAfterAFour) {
  const std::vector<int> full{0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(Position::from_moves(full).has_value());
  const std::vector<int> four{3, 0, 3, 0, 3, 0, 3};
  EXPECT_FALSE(Position::from_moves(four).has_value());
  EXPECT_TRUE(Position::from_moves(four, true).has_value());
  const std::vector<int> out{7};
  EXPECT_FALSE(Position::from_moves(out).has_value());
}

struct EndCase {
  int score;
  int moves;
  int to_end;
};
const EndCase kEndCases[] = {
    // With 6 stones down the first mover wins with its next stone: score (57 - 6) / 2 = 25, one move.
    {25, 6, 1},
    // Drawn with 50 stones down: the six cells left are filled.
    {0, 50, 6},
    // With 7 stones down the side to move (the second) loses to the first mover's next stone: its own
    // move, then the winning one.
    {-(kCells - 7) / 2, 7, 2},
    // The first mover's win with its last stone, the 55th, seen from the empty board.
    {1, 0, 55},
};

TEST(SolverScore, MovesToEnd) {
  for (const EndCase& c : kEndCases) {
    EXPECT_EQ(solver::moves_to_end(c.score, c.moves), c.to_end) << c.score << " at " << c.moves;
  }
}

// Small endgames: the solver's score of each equals the brute force's, for the position and for each
// column, and the budget's nodes are counted.
TEST(SolverExact, SmallEndgamesEqualTheBruteForce) {
  solver::Table table(16);
  Lcg lcg{2027};
  int checked = 0;
  for (int attempt = 0; attempt < 400 && checked < 120; ++attempt) {
    const int stones = 44 + lcg.below(8);
    const auto sample = random_position(lcg, stones);
    if (!sample) continue;
    const int expected = brute_force(sample->grid);
    const solver::Solved got = solver::solve(sample->position, 10'000'000, table);
    ASSERT_TRUE(got.score.has_value());
    EXPECT_EQ(*got.score, expected) << "stones " << stones << ", attempt " << attempt;
    const solver::ColumnScores columns = solver::solve_columns(sample->position, 10'000'000, table);
    for (int c = 0; c < kColumns; ++c) {
      const auto& s = columns.score[static_cast<std::size_t>(c)];
      if (sample->grid.full(c)) {
        EXPECT_FALSE(s.has_value());
        continue;
      }
      ASSERT_TRUE(s.has_value());
      int want = 0;
      if (sample->grid.wins_with(c)) {
        want = (kCells + 1 - sample->grid.moves) / 2;
      } else {
        Grid next = sample->grid;
        next.play(c);
        want = -brute_force(next);
      }
      EXPECT_EQ(*s, want) << "column " << c << ", attempt " << attempt;
    }
    ++checked;
  }
  EXPECT_GE(checked, 100);
}

// Positions of 24 to 34 stones, solved, then played out to their end: the side to move plays a column
// that keeps the score, the other side too, and the game ends as the score says, after as many moves.
TEST(SolverExact, PlayedOutToTheEndAsScored) {
  solver::Table table(20);
  Lcg lcg{55};
  int played = 0;
  for (int attempt = 0; attempt < 60 && played < 12; ++attempt) {
    const auto sample = random_position(lcg, 24 + lcg.below(11));
    if (!sample) continue;
    const solver::Solved first = solver::solve(sample->position, 20'000'000, table);
    if (!first.score) continue;
    const int score = *first.score;
    const int to_end = solver::moves_to_end(score, sample->position.moves());
    const int start_side = sample->position.moves() % 2;
    Grid g = sample->grid;
    Position p = sample->position;
    int expected = score;  // for the side to move
    int made = 0;
    int winner = -1;
    while (g.moves < kCells) {
      const solver::ColumnScores cs = solver::solve_columns(p, 20'000'000, table);
      int chosen = -1;
      for (int c = 0; c < kColumns; ++c) {
        const auto& s = cs.score[static_cast<std::size_t>(c)];
        if (s && *s == expected) chosen = c;
        if (s) {
          EXPECT_LE(*s, expected) << "a column better than the position's score";
        }
      }
      ASSERT_NE(chosen, -1) << "no column keeps the score " << expected;
      const bool won = g.wins_with(chosen);
      g.play(chosen);
      p.play(chosen);
      ++made;
      if (won) {
        winner = (g.moves - 1) % 2;
        break;
      }
      expected = -expected;
    }
    EXPECT_EQ(made, to_end);
    if (score == 0) {
      EXPECT_EQ(winner, -1);
    } else {
      EXPECT_EQ(winner, score > 0 ? start_side : 1 - start_side);
    }
    ++played;
  }
  EXPECT_GE(played, 8);
}

TEST(SolverExact, BudgetRunsOutWithoutAnAnswer) {
  solver::Table table(12);
  const solver::Solved s = solver::solve(Position{}, 1000, table);
  EXPECT_FALSE(s.score.has_value());
  EXPECT_EQ(s.nodes, 1000u);
}

TEST(SolverExact, SameAnswerEveryTime) {
  solver::Table table(16);
  Lcg lcg{9};
  const auto sample = random_position(lcg, 26);
  ASSERT_TRUE(sample);
  const solver::ColumnScores a = solver::solve_columns(sample->position, 200'000, table);
  const solver::ColumnScores b = solver::solve_columns(sample->position, 200'000, table);
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.nodes, b.nodes);
}

TEST(SolverHeuristic, TakesAWinAndBlocksALoss) {
  // The side to move has three in the bottom row: column 3 wins at once.
  const std::vector<int> win{0, 0, 1, 1, 2, 2};
  const auto p = Position::from_moves(win);
  ASSERT_TRUE(p);
  const solver::Heuristic h = solver::search_columns(*p, 6, 100'000);
  EXPECT_GE(*h.value[3], solver::kHeuristicWin);
  // The side to move must block column 3 (the other side has three in the bottom row).
  const std::vector<int> block{0, 6, 1, 6, 2};
  const auto q = Position::from_moves(block);
  ASSERT_TRUE(q);
  const solver::Heuristic k = solver::search_columns(*q, 6, 100'000);
  for (int c = 0; c < kColumns; ++c) {
    if (c == 3) continue;
    EXPECT_LE(*k.value[static_cast<std::size_t>(c)], -solver::kHeuristicWin) << c;
  }
  EXPECT_GT(*k.value[3], -solver::kHeuristicWin);
}

TEST(SolverHeuristic, SearchedToTheEndAgreesWithTheSolver) {
  Lcg lcg{31};
  solver::Table table(18);
  int compared = 0;
  for (int attempt = 0; attempt < 200 && compared < 30; ++attempt) {
    const auto sample = random_position(lcg, 44 + lcg.below(6));
    if (!sample) continue;
    const solver::ColumnScores exact = solver::solve_columns(sample->position, 5'000'000, table);
    const solver::Solved whole = solver::solve(sample->position, 5'000'000, table);
    ASSERT_TRUE(whole.score);
    const solver::Heuristic h = solver::search_columns(sample->position, kCells, 500'000'000);
    int best = -(1 << 30);
    for (int c = 0; c < kColumns; ++c) {
      const auto i = static_cast<std::size_t>(c);
      ASSERT_EQ(exact.score[i].has_value(), h.value[i].has_value());
      if (h.value[i]) best = std::max(best, *h.value[i]);
      // A bound at or under a loss is a loss.
      if (h.value[i] && *h.value[i] <= -solver::kHeuristicWin) {
        EXPECT_LT(*exact.score[i], 0) << c;
      }
    }
    // Searched to the end, the best column's value is exact: a win, a loss or a draw as the solver says.
    if (*whole.score > 0) {
      EXPECT_GE(best, solver::kHeuristicWin);
    } else if (*whole.score < 0) {
      EXPECT_LE(best, -solver::kHeuristicWin);
    } else {
      EXPECT_LT(std::abs(best), solver::kHeuristicWin);
    }
    ++compared;
  }
  EXPECT_GE(compared, 20);
}

}  // namespace

// The searches over a position: the exact solver (negamax with alpha-beta in null windows, a table of
// fixed size, moves ordered by the threats they make) and a search to a fixed depth with an evaluation of
// its own. Both are pure functions of the position and the budget: the budget is counted in nodes, the
// table is allocated once (by its maker) and cleared at the start of every search, so the same call gives
// the same answer on every machine.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "solver/position.h"

namespace solver {

// A score with perfect play, for the side to move: positive a win, the larger the sooner; 0 a draw;
// negative a loss, the more negative the sooner. (kCells + 1 - n) / 2 for a win with the side's stone
// played after n stones.
constexpr int kMaxScore = (kCells + 1) / 2 - 3;
constexpr int kMinScore = -kCells / 2 + 3;

// The moves from the position to the end of the game with perfect play (the winning stone included; a draw
// fills the board).
int moves_to_end(int score, int moves);

// The transposition table: upper bounds of the exact scores, by the position's key.
class Table {
 public:
  explicit Table(unsigned log2_entries = kDefaultLog2Entries);
  static constexpr unsigned kDefaultLog2Entries = 21;

  void clear();
  // The stored bound, or 0 when none (bounds are stored as score - kMinScore + 1).
  int get(Bits key) const {
    const std::size_t i = index(key);
    return keys_[i] == key ? values_[i] : 0;
  }
  void put(Bits key, int value) {
    const std::size_t i = index(key);
    keys_[i] = key;
    values_[i] = static_cast<std::int8_t>(value);
  }
  std::size_t bytes() const { return keys_.size() * (sizeof(Bits) + 1); }

 private:
  std::size_t index(Bits key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  unsigned shift_;
  std::vector<Bits> keys_;
  std::vector<std::int8_t> values_;
};

struct Solved {
  std::optional<int> score;  // nothing when the budget ran out first
  std::uint64_t nodes = 0;   // the nodes the search visited
};

// The exact score of `p` for the side to move, within `node_budget` nodes. The position must not be over
// (no four on the board); a full board scores 0.
Solved solve(const Position& p, std::uint64_t node_budget, Table& table);

// Each column's exact score for the side to move (the score of the game after that move, for the mover),
// within one budget for all; a full column, or a column left unsolved when the budget ran out, has nothing.
struct ColumnScores {
  std::array<std::optional<int>, kColumns> score{};
  std::uint64_t nodes = 0;
};
ColumnScores solve_columns(const Position& p, std::uint64_t node_budget, Table& table);

// The search to a depth: each column's value for the side to move, by negamax with alpha-beta to `depth`
// moves and the evaluation below at its leaves, deepened one move at a time from 1 while the budget lasts;
// the values are those of the deepest search finished. A value of kHeuristicWin or more is a win found
// within the depth, -kHeuristicWin or less a loss; a full column has nothing.
constexpr int kHeuristicWin = 100000;
struct Heuristic {
  std::array<std::optional<int>, kColumns> value{};
  int depth = 0;  // the deepest search finished
  std::uint64_t nodes = 0;
};
// The search's own table: each position's value as searched to a depth (exact or a bound) and the move
// found best there, which is tried first the next time. Cleared at the start of every search.
class SearchTable {
 public:
  explicit SearchTable(unsigned log2_entries = kDefaultLog2Entries);
  static constexpr unsigned kDefaultLog2Entries = 18;
  void clear();
  struct Entry {
    Bits key = 0;
    std::int32_t value = 0;
    std::int8_t depth = -1;
    std::uint8_t bound = 0;  // 0 exact, 1 a lower bound, 2 an upper bound
    std::int8_t move = -1;   // the column found best, or -1
  };
  Entry* find(Bits key) {
    Entry& e = entries_[index(key)];
    return e.key == key && e.depth >= 0 ? &e : nullptr;
  }
  void put(const Entry& e) { entries_[index(e.key)] = e; }

 private:
  std::size_t index(Bits key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  unsigned shift_;
  std::vector<Entry> entries_;
};

// With a table the search keeps what it found between its depths and its branches, and reaches deeper
// within the same budget.
Heuristic search_columns(const Position& p, int max_depth, std::uint64_t node_budget,
                         SearchTable* table = nullptr);

// The evaluation of a position for the side to move: its threats (cells that would complete its four)
// against the other side's, weighted by whether the side can hope to fill them (their row's parity), and
// its stones in the middle columns.
int evaluate(const Position& p);

// The columns 0..6 in the order the searches try them: the middle first.
constexpr std::array<int, kColumns> kColumnOrder{3, 2, 4, 1, 5, 0, 6};

}  // namespace solver

#include "solver/search.h"

#include <algorithm>

namespace solver {
namespace {

// Nodes counted against the budget; once it is spent every search returns at once.
struct Budget {
  std::uint64_t limit = 0;
  std::uint64_t nodes = 0;
  bool out = false;
  bool spend() {
    if (nodes >= limit) out = true;
    if (out) return false;
    ++nodes;
    return true;
  }
};

// The candidate moves of a node, best first: by the threats the move leaves its side, the middle columns
// first among equals (they come first and a later equal is put after them).
struct Moves {
  std::array<Bits, kColumns> cell{};
  std::array<int, kColumns> rank{};
  int count = 0;
  void add(Bits c, int r) {
    int i = count++;
    for (; i > 0 && rank[static_cast<std::size_t>(i - 1)] < r; --i) {
      cell[static_cast<std::size_t>(i)] = cell[static_cast<std::size_t>(i - 1)];
      rank[static_cast<std::size_t>(i)] = rank[static_cast<std::size_t>(i - 1)];
    }
    cell[static_cast<std::size_t>(i)] = c;
    rank[static_cast<std::size_t>(i)] = r;
  }
};

int threats_after(const Position& p, Bits cell) {
  return count_bits(completing_cells(p.mine() | cell) & ~(p.occupied() | cell));
}

Moves ordered(const Position& p, Bits candidates) {
  Moves m;
  for (const int col : kColumnOrder) {
    const Bits cell = candidates & column_bits(col);
    if (cell != 0) m.add(cell, threats_after(p, cell));
  }
  return m;
}

// The exact negamax, for a side to move that cannot win at once: the score when it lies in (alpha, beta),
// an upper bound of it when the value is alpha or less, a lower bound when beta or more.
int negamax(const Position& p, int alpha, int beta, Table& table, Budget& budget) {
  if (!budget.spend()) return 0;
  const Bits next = p.safe_moves();
  if (next == 0) return -(kCells - p.moves()) / 2;
  if (p.moves() >= kCells - 2) return 0;
  const int lowest = -(kCells - 2 - p.moves()) / 2;
  if (alpha < lowest) {
    alpha = lowest;
    if (alpha >= beta) return alpha;
  }
  int highest = (kCells - 1 - p.moves()) / 2;
  if (const int stored = table.get(p.key()); stored != 0) highest = stored + kMinScore - 1;
  if (beta > highest) {
    beta = highest;
    if (alpha >= beta) return beta;
  }
  const Moves moves = ordered(p, next);
  for (int i = 0; i < moves.count; ++i) {
    Position q = p;
    q.play_cell(moves.cell[static_cast<std::size_t>(i)]);
    const int score = -negamax(q, -beta, -alpha, table, budget);
    if (budget.out) return 0;
    if (score >= beta) return score;
    alpha = std::max(alpha, score);
  }
  table.put(p.key(), alpha - kMinScore + 1);
  return alpha;
}

// The exact score by null-window searches that narrow [lowest, highest] to one value.
std::optional<int> solve_in(const Position& p, Table& table, Budget& budget) {
  if (p.moves() >= kCells) return 0;
  if (p.can_win_now()) return (kCells + 1 - p.moves()) / 2;
  int lowest = -(kCells - p.moves()) / 2;
  int highest = (kCells + 1 - p.moves()) / 2;
  while (lowest < highest) {
    int middle = lowest + (highest - lowest) / 2;
    // Toward 0 first: most positions are near a draw, and small windows there prune the most.
    if (middle <= 0 && lowest / 2 < middle) {
      middle = lowest / 2;
    } else if (middle >= 0 && highest / 2 > middle) {
      middle = highest / 2;
    }
    const int r = negamax(p, middle, middle + 1, table, budget);
    if (budget.out) return std::nullopt;
    if (r <= middle) {
      highest = r;
    } else {
      lowest = r;
    }
  }
  return lowest;
}

constexpr int kInfinity = 1 << 30;

int win_value(int moves) {
  return kHeuristicWin + (kCells - moves);
}

int column_of(Bits cell) {
  for (int c = 0; c < kColumns; ++c) {
    if ((cell & column_bits(c)) != 0) return c;
  }
  return -1;
}

// The search to a depth, fail-soft, for the side to move.
int heuristic(const Position& p, int depth, int alpha, int beta, Budget& budget, SearchTable* table) {
  if (!budget.spend()) return 0;
  if (p.can_win_now()) return win_value(p.moves());
  if (p.moves() >= kCells) return 0;
  const Bits next = p.safe_moves();
  if (next == 0) return -win_value(p.moves() + 1);
  if (p.moves() + 1 >= kCells) return 0;  // the last cell, which wins nothing
  if (depth <= 0) return evaluate(p);
  Moves moves = ordered(p, next);
  const int alpha_in = alpha;
  if (table != nullptr) {
    if (const SearchTable::Entry* e = table->find(p.key())) {
      if (e->depth >= depth) {
        if (e->bound == 0) return e->value;
        if (e->bound == 1) alpha = std::max(alpha, e->value);
        if (e->bound == 2) beta = std::min(beta, e->value);
        if (alpha >= beta) return e->value;
      }
      // The move found best before goes first.
      for (int i = 1; i < moves.count; ++i) {
        if (column_of(moves.cell[static_cast<std::size_t>(i)]) != e->move) continue;
        std::rotate(moves.cell.begin(), moves.cell.begin() + i, moves.cell.begin() + i + 1);
        break;
      }
    }
  }
  int best = -kInfinity;
  int best_move = -1;
  for (int i = 0; i < moves.count; ++i) {
    Position q = p;
    q.play_cell(moves.cell[static_cast<std::size_t>(i)]);
    const int score = -heuristic(q, depth - 1, -beta, -alpha, budget, table);
    if (budget.out) return 0;
    if (score > best) {
      best = score;
      best_move = column_of(moves.cell[static_cast<std::size_t>(i)]);
    }
    alpha = std::max(alpha, score);
    if (alpha >= beta) break;
  }
  if (table != nullptr) {
    const std::uint8_t bound = best <= alpha_in ? 2 : best >= beta ? 1 : 0;
    table->put({p.key(), best, static_cast<std::int8_t>(std::min(depth, 127)), bound,
                static_cast<std::int8_t>(best_move)});
  }
  return best;
}

// The cells of rows 1, 3, 5 and 7 counted from the bottom (0-based 0, 2, 4, 6).
constexpr Bits odd_rows() {
  Bits b = 0;
  for (int c = 0; c < kColumns; ++c) {
    for (int r = 0; r < kRows; r += 2) b |= cell_bit(c, r);
  }
  return b;
}
constexpr Bits kOddRows = odd_rows();

}  // namespace

int moves_to_end(int score, int moves) {
  if (score == 0) return kCells - moves;
  // The stones before the winning one: n with (kCells + 1 - n) / 2 == |score|, of the winner's parity.
  const int mover_parity = score > 0 ? moves % 2 : (moves + 1) % 2;
  int before = kCells + 1 - 2 * (score > 0 ? score : -score);
  if (before % 2 != mover_parity) --before;
  return before + 1 - moves;
}

Table::Table(unsigned log2_entries)
    : shift_(64 - std::clamp(log2_entries, 1u, 30u)),
      keys_(std::size_t{1} << std::clamp(log2_entries, 1u, 30u), 0),
      values_(keys_.size(), 0) {}

void Table::clear() {
  std::fill(keys_.begin(), keys_.end(), 0);
  std::fill(values_.begin(), values_.end(), 0);
}

Solved solve(const Position& p, std::uint64_t node_budget, Table& table) {
  table.clear();
  Budget budget{node_budget};
  const std::optional<int> score = solve_in(p, table, budget);
  return {score, budget.nodes};
}

ColumnScores solve_columns(const Position& p, std::uint64_t node_budget, Table& table) {
  table.clear();
  Budget budget{node_budget};
  ColumnScores out;
  for (const int col : kColumnOrder) {
    if (!p.can_play(col)) continue;
    const auto i = static_cast<std::size_t>(col);
    if (p.wins_with(col)) {
      out.score[i] = (kCells + 1 - p.moves()) / 2;
      continue;
    }
    if (budget.out) continue;
    Position q = p;
    q.play(col);
    if (const std::optional<int> s = solve_in(q, table, budget)) out.score[i] = -*s;
  }
  out.nodes = budget.nodes;
  return out;
}

SearchTable::SearchTable(unsigned log2_entries)
    : shift_(64 - std::clamp(log2_entries, 1u, 30u)),
      entries_(std::size_t{1} << std::clamp(log2_entries, 1u, 30u)) {}

void SearchTable::clear() {
  std::fill(entries_.begin(), entries_.end(), Entry{});
}

Heuristic search_columns(const Position& p, int max_depth, std::uint64_t node_budget, SearchTable* table) {
  if (table != nullptr) table->clear();
  Heuristic out;
  // Depth 0: each column's evaluation, which costs no node.
  for (int col = 0; col < kColumns; ++col) {
    if (!p.can_play(col)) continue;
    const auto i = static_cast<std::size_t>(col);
    if (p.wins_with(col)) {
      out.value[i] = win_value(p.moves());
    } else {
      Position q = p;
      q.play(col);
      out.value[i] = q.moves() >= kCells ? 0 : -evaluate(q);
    }
  }
  Budget budget{node_budget};
  for (int depth = 1; depth <= max_depth && depth <= kCells - p.moves(); ++depth) {
    std::array<std::optional<int>, kColumns> values{};
    int best = -kInfinity;
    bool decided = true;  // every column a win or a loss already
    for (const int col : kColumnOrder) {
      if (!p.can_play(col)) continue;
      const auto i = static_cast<std::size_t>(col);
      if (p.wins_with(col)) {
        values[i] = win_value(p.moves());
      } else {
        Position q = p;
        q.play(col);
        // A window just below the best so far: the columns that may equal it get their exact value, the
        // others a bound under it.
        const int v =
            -heuristic(q, depth - 1, -kInfinity, best == -kInfinity ? kInfinity : -(best - 1), budget, table);
        if (budget.out) break;
        values[i] = v;
      }
      best = std::max(best, *values[i]);
      if (*values[i] > -kHeuristicWin && *values[i] < kHeuristicWin) decided = false;
    }
    if (budget.out) break;
    out.value = values;
    out.depth = depth;
    if (decided) break;
  }
  out.nodes = budget.nodes;
  return out;
}

int evaluate(const Position& p) {
  // The side to move moved first when an even number of stones lie on the board; the first mover's threats
  // are worth most on odd rows, the second's on even ones.
  const bool first = p.moves() % 2 == 0;
  const Bits mine = p.winning_cells();
  const Bits theirs = p.their_winning_cells();
  const Bits my_rows = first ? kOddRows : kBoard & ~kOddRows;
  const Bits their_rows = kBoard & ~my_rows;
  int score = 0;
  score += 8 * count_bits(mine) + 6 * count_bits(mine & my_rows);
  score -= 8 * count_bits(theirs) + 6 * count_bits(theirs & their_rows);
  // A threat right above another of the same side's wins that column.
  score += 20 * count_bits(mine & (mine >> 1)) - 20 * count_bits(theirs & (theirs >> 1));
  constexpr std::array<int, kColumns> kWeight{0, 1, 2, 3, 2, 1, 0};
  for (int c = 0; c < kColumns; ++c) {
    const int w = kWeight[static_cast<std::size_t>(c)];
    score += w * (count_bits(p.mine() & column_bits(c)) - count_bits(p.theirs() & column_bits(c)));
  }
  return score;
}

}  // namespace solver

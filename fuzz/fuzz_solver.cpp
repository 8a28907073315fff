// The searches on any position and any budget: the bytes are a budget and then the columns of a game
// (each byte's remainder by 7), stopped before a move that would end it. The solver's score, when it has
// one, lies within what the position allows and agrees with each column's, and the search to a depth
// gives every open column a value and no full one; never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "solver/position.h"
#include "solver/search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // At most 65 536 nodes: enough to solve the endgames, quick for the fuzzer.
  const std::uint64_t budget = static_cast<std::uint64_t>(data[0]) << 8 | data[1];
  solver::Position p;
  for (std::size_t i = 2; i < size && p.moves() < solver::kCells; ++i) {
    const int col = data[i] % solver::kColumns;
    if (!p.can_play(col) || p.wins_with(col)) continue;
    p.play(col);
  }
  static solver::Table table(12);
  const solver::Solved s = solver::solve(p, budget, table);
  if (s.nodes > budget) __builtin_trap();
  if (s.score) {
    const int m = p.moves();
    if (*s.score < -(solver::kCells - m) / 2 || *s.score > (solver::kCells + 1 - m) / 2) __builtin_trap();
    const int to_end = solver::moves_to_end(*s.score, m);
    if (to_end < 0 || to_end > solver::kCells - m) __builtin_trap();
    const solver::ColumnScores c = solver::solve_columns(p, budget * 8 + 1000, table);
    bool kept = false;
    for (int col = 0; col < solver::kColumns; ++col) {
      const auto& v = c.score[static_cast<std::size_t>(col)];
      if (v.has_value() != p.can_play(col) && v.has_value()) __builtin_trap();
      if (v && *v > *s.score) __builtin_trap();
      kept = kept || (v && *v == *s.score);
    }
    bool all = true;
    for (int col = 0; col < solver::kColumns; ++col) {
      if (p.can_play(col) && !c.score[static_cast<std::size_t>(col)]) all = false;
    }
    if (all && m < solver::kCells && !kept) __builtin_trap();
  }
  const solver::Heuristic h = solver::search_columns(p, 1 + data[0] % 16, budget);
  if (h.nodes > budget) __builtin_trap();
  for (int col = 0; col < solver::kColumns; ++col) {
    if (h.value[static_cast<std::size_t>(col)].has_value() != p.can_play(col)) __builtin_trap();
  }
  return 0;
}

#include "solver/position.h"

namespace solver {

std::optional<Position> Position::from_moves(std::span<const int> columns, bool allow_final_four) {
  Position p;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const int col = columns[i];
    if (col < 0 || col >= kColumns || !p.can_play(col)) return std::nullopt;
    const bool four = p.wins_with(col);
    if (four && !(allow_final_four && i + 1 == columns.size())) return std::nullopt;
    p.play(col);
  }
  return p;
}

std::optional<Position> Position::from_sides(Bits to_move, Bits other) {
  if ((to_move & other) != 0 || ((to_move | other) & ~kBoard) != 0) return std::nullopt;
  const Bits mask = to_move | other;
  for (int c = 0; c < kColumns; ++c) {
    const Bits col = mask & column_bits(c);
    // The filled cells of a column are its lowest ones: col + its bottom bit is a single bit.
    const Bits above = col + bottom_of(c);
    if ((above & (above - 1)) != 0) return std::nullopt;
  }
  const int mine = count_bits(to_move);
  const int theirs = count_bits(other);
  if (mine != theirs && mine + 1 != theirs) return std::nullopt;
  if (has_four(to_move) || has_four(other)) return std::nullopt;
  Position p;
  p.mine_ = to_move;
  p.mask_ = mask;
  p.moves_ = mine + theirs;
  return p;
}

Bits Position::safe_moves() const {
  Bits possible = playable();
  const Bits threats = their_winning_cells();
  const Bits forced = possible & threats;
  if (forced != 0) {
    if ((forced & (forced - 1)) != 0) return 0;  // two cells to block at once
    possible = forced;
  }
  return possible & ~(threats >> 1);  // never under a cell that completes their four
}

}  // namespace solver

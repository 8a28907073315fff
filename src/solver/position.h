// A position of the 7 x 8 board as two 64-bit words: 9 bits a column (8 cells from the bottom up and an
// empty guard bit above them), so a line of four never wraps from one column into the next.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace solver {

constexpr int kColumns = 7;
constexpr int kRows = 8;
constexpr int kCells = kColumns * kRows;
constexpr int kColumnBits = kRows + 1;

using Bits = std::uint64_t;

// The bit of the cell in column `col` (0..6 from the left) and row `row` (0..7 from the bottom).
constexpr Bits cell_bit(int col, int row) {
  return Bits{1} << static_cast<unsigned>(col * kColumnBits + row);
}
constexpr Bits bottom_of(int col) {
  return cell_bit(col, 0);
}
constexpr Bits top_of(int col) {
  return cell_bit(col, kRows - 1);
}
constexpr Bits column_bits(int col) {
  return ((Bits{1} << kRows) - 1) << static_cast<unsigned>(col * kColumnBits);
}

constexpr Bits every_bottom() {
  Bits b = 0;
  for (int c = 0; c < kColumns; ++c) b |= bottom_of(c);
  return b;
}
constexpr Bits every_cell() {
  Bits b = 0;
  for (int c = 0; c < kColumns; ++c) b |= column_bits(c);
  return b;
}
constexpr Bits kBottom = every_bottom();
constexpr Bits kBoard = every_cell();

// True when `stones` hold four in a line.
constexpr bool has_four(Bits stones) {
  for (const unsigned s : {1u, unsigned{kColumnBits}, unsigned{kColumnBits} - 1, unsigned{kColumnBits} + 1}) {
    const Bits pairs = stones & (stones >> s);
    if ((pairs & (pairs >> (2 * s))) != 0) return true;
  }
  return false;
}

// The cells (empty or not) that would complete a line of four for `stones`.
constexpr Bits completing_cells(Bits stones) {
  Bits r = (stones << 1) & (stones << 2) & (stones << 3);  // up the column, the cell on top
  for (const unsigned s : {unsigned{kColumnBits}, unsigned{kColumnBits} - 1, unsigned{kColumnBits} + 1}) {
    Bits t = (stones << s) & (stones << (2 * s));
    r |= t & (stones << (3 * s));
    r |= t & (stones >> s);
    t = (stones >> s) & (stones >> (2 * s));
    r |= t & (stones << s);
    r |= t & (stones >> (3 * s));
  }
  return r & kBoard;
}

constexpr int count_bits(Bits b) {
  int n = 0;
  for (; b != 0; b &= b - 1) ++n;
  return n;
}

// A position: the stones of the side to move and of both sides. Its moves take columns 0..6.
class Position {
 public:
  Position() = default;

  // The position after `columns` (0..6 each) were played from the empty board, the first mover first;
  // nothing when a column is out of range or full, or a move ends the game (a four) before the last one
  // was played... or at the last one when `allow_final_four` is false.
  static std::optional<Position> from_moves(std::span<const int> columns, bool allow_final_four = false);

  // The position from each side's cells, side to move first; nothing when the cells overlap, float above an
  // empty cell, lie outside the board, the counts cannot be the side to move's (equal or one fewer than the
  // other's), or a side already has four.
  static std::optional<Position> from_sides(Bits to_move, Bits other);

  int moves() const { return moves_; }
  Bits mine() const { return mine_; }
  Bits theirs() const { return mine_ ^ mask_; }
  Bits occupied() const { return mask_; }
  // The key of the position: unique to it (the side to move's stones plus one bit above each column).
  Bits key() const { return mine_ + mask_; }

  bool can_play(int col) const { return (mask_ & top_of(col)) == 0; }
  // The cells a stone can go to now, one a column with room.
  Bits playable() const { return (mask_ + kBottom) & kBoard; }
  Bits cell_of(int col) const { return (mask_ + bottom_of(col)) & column_bits(col); }

  // Drops the side to move's stone in column `col` (which must have room).
  void play(int col) { play_cell(cell_of(col)); }
  void play_cell(Bits cell) {
    mine_ ^= mask_;
    mask_ |= cell;
    ++moves_;
  }

  bool wins_with(int col) const { return has_four(mine_ | cell_of(col)); }
  bool can_win_now() const { return (winning_cells() & playable()) != 0; }
  // The empty cells that would give the side to move, or the other side, a four.
  Bits winning_cells() const { return completing_cells(mine_) & ~mask_; }
  Bits their_winning_cells() const { return completing_cells(theirs()) & ~mask_; }

  // The playable cells that do not let the other side win at once: 0 when every move loses. Only meaningful
  // when the side to move cannot win at once.
  Bits safe_moves() const;

 private:
  Bits mine_ = 0;
  Bits mask_ = 0;
  int moves_ = 0;
};

}  // namespace solver

#include "rules/win.h"

#include <array>
#include <cstddef>

namespace rules {
namespace {

struct Step {
  int dc;
  int dr;
};

// One line of four through the newest piece: the three other cells, as steps from it, and the positions
// of the newest piece for which all four cells lie on the board.
struct Line {
  std::array<Step, 3> cells;
  int c_min, c_max;
  int r_min, r_max;
};

// The 13 lines that can be complete, in the order they are examined. The vertical line looks only
// downwards: the cells above the newest piece are always empty.
constexpr std::array<Line, 13> kLines{{
    // horizontal
    {{{{-1, 0}, {-2, 0}, {-3, 0}}}, 4, 7, 1, 8},
    {{{{-1, 0}, {-2, 0}, {+1, 0}}}, 3, 6, 1, 8},
    {{{{-1, 0}, {+1, 0}, {+2, 0}}}, 2, 5, 1, 8},
    {{{{+1, 0}, {+2, 0}, {+3, 0}}}, 1, 4, 1, 8},
    // rising: one column right is one row up
    {{{{-1, +1}, {-2, +2}, {-3, +3}}}, 4, 7, 1, 5},
    {{{{-1, +1}, {-2, +2}, {+1, -1}}}, 3, 6, 2, 6},
    {{{{-1, +1}, {+1, -1}, {+2, -2}}}, 2, 5, 3, 7},
    {{{{+1, -1}, {+2, -2}, {+3, -3}}}, 1, 4, 4, 8},
    // falling: one column right is one row down
    {{{{-1, -1}, {-2, -2}, {-3, -3}}}, 4, 7, 4, 8},
    {{{{-1, -1}, {-2, -2}, {+1, +1}}}, 3, 6, 3, 7},
    {{{{-1, -1}, {+1, +1}, {+2, +2}}}, 2, 5, 2, 6},
    {{{{+1, +1}, {+2, +2}, {+3, +3}}}, 1, 4, 1, 5},
    // vertical
    {{{{0, +1}, {0, +2}, {0, +3}}}, 1, 7, 1, 5},
}};

constexpr bool on_board(int c, int r) {
  return c >= 1 && c <= SZEL && r >= 1 && r <= HOSSZ;
}

// The position bounds of every line are exactly the positions for which its three cells lie on the board,
// so a bounds test that passes protects every cell read behind it.
constexpr bool bounds_match_cells() {
  for (const Line& line : kLines) {
    for (int c = -2; c <= SZEL + 3; ++c) {
      for (int r = -2; r <= HOSSZ + 3; ++r) {
        bool cells_on = on_board(c, r);
        for (const Step& s : line.cells) cells_on = cells_on && on_board(c + s.dc, r + s.dr);
        const bool in_bounds = c >= line.c_min && c <= line.c_max && r >= line.r_min && r <= line.r_max;
        if (cells_on != in_bounds) return false;
      }
    }
  }
  return true;
}
static_assert(bounds_match_cells());

bool holds(const TABLA& board, int c, int r) {
  return board[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] == 1;
}

bool top_piece_completes(const TABLA& board, const LandingRows& landing, int c) {
  if (c < 1 || c > SZEL) return false;
  return completes_line(board, c, landing[static_cast<std::size_t>(c)] + 1);
}

}  // namespace

bool completes_line(const TABLA& board, int c, int r) {
  return completed_line(board, c, r).has_value();
}

std::optional<LineOfFour> completed_line(const TABLA& board, int c, int r) {
  if (!on_board(c, r)) return std::nullopt;
  for (const Line& line : kLines) {
    if (c < line.c_min || c > line.c_max || r < line.r_min || r > line.r_max) continue;
    bool complete = true;
    for (const Step& s : line.cells) complete = complete && holds(board, c + s.dc, r + s.dr);
    if (!complete) continue;
    LineOfFour cells{};
    cells[0] = {c, r};
    for (std::size_t i = 0; i < line.cells.size(); ++i) {
      cells[i + 1] = {c + line.cells[i].dc, r + line.cells[i].dr};
    }
    return cells;
  }
  return std::nullopt;
}

std::optional<LineOfFour> winning_line(const TABLA& board, const LandingRows& landing, int column) {
  if (column < 1 || column > SZEL) return std::nullopt;
  return completed_line(board, column, landing[static_cast<std::size_t>(column)] + 1);
}

bool VIZSGALJATVGA(const GameState& g) {
  return top_piece_completes(g.JATEKOS, g.LEGFELSO, g.JATLEPETT);
}

bool VIZSGALGEPVGA(const GameState& g) {
  return top_piece_completes(g.GEP, g.LEGFELSO, g.GEPLEPETT);
}

}  // namespace rules

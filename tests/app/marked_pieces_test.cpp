// Marked pieces on the real data files: a ring on the player's pieces and the marker, a cross on the
// computer's, each of at least 3:1 contrast against the board and against its own piece, in the colour and
// the grey palette; nothing else of the screen changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "layout/geometry.h"
#include "platform/types.h"
#include "screen/marks.h"
#include "support/data_fixture.h"
#include "support/run_support.h"

namespace flow_test {
namespace {

struct Snap {
  std::vector<std::uint8_t> pixels;
  std::array<platform::Rgb, 256> palette{};
};

// A drop into column 1 and the computer's answer, then the board's snapshot.
Snap board_of(screen::Pieces pieces, bool grey) {
  Snap snap;
  RunSetup setup;
  setup.data = testing_support::source_data_dir();
  setup.clock = {12, 0, 0, 0};
  setup.pieces = pieces;
  if (grey) setup.args = {"amoba", "m"};
  setup.on_snap = [&snap](const std::string&, const platform::Machine& m) {
    snap.pixels.assign(m.screen.pixels.begin(), m.screen.pixels.end());
    snap.palette = m.screen.palette;
  };
  const RunResult r = run_script(
      "at 0 key j\nat 1000 key space\nat 3000 snap board\nat 4000 key esc\nat 5000 key esc\n", setup);
  EXPECT_EQ(r.code, 0);
  return snap;
}

double luminance(const platform::Rgb& c) {
  const auto channel = [](std::uint8_t v) {
    const double s = platform::widen_6_to_8(v) / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(const platform::Rgb& a, const platform::Rgb& b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most of a cell's pixels have, leaving out `but`.
std::uint8_t most_of(const Snap& s, int x0, int y0, std::uint8_t but) {
  std::map<std::uint8_t, int> count;
  for (int y = y0; y < y0 + layout::kPieceHeight; ++y) {
    for (int x = x0; x < x0 + layout::kPieceWidth; ++x) {
      const std::uint8_t c = s.pixels[static_cast<std::size_t>(y * platform::kScreenWidth + x)];
      if (c != but) ++count[c];
    }
  }
  return std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; })
      ->first;
}

int count_of(const Snap& s, int x0, int y0, std::uint8_t colour) {
  int n = 0;
  for (int y = y0; y < y0 + layout::kPieceHeight; ++y) {
    for (int x = x0; x < x0 + layout::kPieceWidth; ++x) {
      n += s.pixels[static_cast<std::size_t>(y * platform::kScreenWidth + x)] == colour ? 1 : 0;
    }
  }
  return n;
}

class MarkedPieces : public ::testing::TestWithParam<bool> {};

TEST_P(MarkedPieces, StandOutFromTheBoardAndTheirPiece) {
  const bool grey = GetParam();
  const Snap plain = board_of(screen::Pieces::plain, grey);
  const Snap marked = board_of(screen::Pieces::marked, grey);
  // The player's piece at the bottom of column 1; the computer's answer somewhere on the bottom row.
  struct Cell {
    int x, y;
    std::uint8_t mark;
  };
  std::vector<Cell> cells = {{layout::column_x(1), layout::row_y(8), screen::kRingColour},
                             {layout::column_x(1), layout::kMarkerY, screen::kRingColour}};
  for (int c = 1; c <= 7; ++c) {
    for (int r = 1; r <= 8; ++r) {
      if (count_of(marked, layout::column_x(c), layout::row_y(r), screen::kCrossColour) > 4) {
        cells.push_back({layout::column_x(c), layout::row_y(r), screen::kCrossColour});
      }
    }
  }
  ASSERT_EQ(cells.size(), 3u) << "the computer's piece with its cross";
  // The board's colours: those of an empty cell (the top right one) but its hole's (the darkest), each
  // taking a tenth of the cell or more.
  std::map<std::uint8_t, int> in_empty;
  for (int y = layout::row_y(1); y < layout::row_y(1) + layout::kPieceHeight; ++y) {
    for (int x = layout::column_x(7); x < layout::column_x(7) + layout::kPieceWidth; ++x) {
      ++in_empty[plain.pixels[static_cast<std::size_t>(y * platform::kScreenWidth + x)]];
    }
  }
  std::vector<std::uint8_t> board;
  for (const auto& [c, n] : in_empty) {
    if (n * 10 >= layout::kPieceWidth * layout::kPieceHeight) board.push_back(c);
  }
  std::sort(board.begin(), board.end(), [&](std::uint8_t a, std::uint8_t b) {
    return luminance(plain.palette[a]) < luminance(plain.palette[b]);
  });
  ASSERT_GE(board.size(), 2u);
  board.erase(board.begin());
  for (const Cell& cell : cells) {
    const int marks =
        count_of(marked, cell.x, cell.y, cell.mark) - count_of(plain, cell.x, cell.y, cell.mark);
    EXPECT_GE(marks, 12) << "the mark at " << cell.x << "," << cell.y;
    const std::uint8_t piece = most_of(plain, cell.x, cell.y, cell.mark);
    EXPECT_GE(contrast(marked.palette[cell.mark], marked.palette[piece]), 3.0) << int{piece};
    for (const std::uint8_t colour : board) {
      EXPECT_GE(contrast(marked.palette[cell.mark], marked.palette[colour]), 3.0) << int{colour};
    }
  }
  // Nothing but the pieces changes.
  std::size_t differ = 0;
  for (std::size_t i = 0; i < plain.pixels.size(); ++i) {
    if (plain.pixels[i] == marked.pixels[i]) continue;
    ++differ;
    const int x = static_cast<int>(i) % platform::kScreenWidth;
    const int y = static_cast<int>(i) / platform::kScreenWidth;
    const bool in_a_cell = std::any_of(cells.begin(), cells.end(), [&](const Cell& c) {
      return x >= c.x && x < c.x + layout::kPieceWidth && y >= c.y && y < c.y + layout::kPieceHeight;
    });
    EXPECT_TRUE(in_a_cell) << x << "," << y;
  }
  EXPECT_GT(differ, 0u);
}

INSTANTIATE_TEST_SUITE_P(Palettes, MarkedPieces, ::testing::Bool(),
                         [](const auto& p) { return p.param ? std::string("Grey") : std::string("Colour"); });

}  // namespace
}  // namespace flow_test

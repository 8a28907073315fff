#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "assets/palette.h"
#include "cell_art.h"
#include "layout/geometry.h"
#include "look.h"
#include "platform/font.h"
#include "rules/state.h"
#include "rules/win.h"
#include "support/data_fixture.h"

namespace {

using testing_support::at;
using testing_support::block;
using testing_support::decode;
using testing_support::Pixels;
using testing_support::read_bytes;
using testing_support::source_data_dir;

constexpr int kCellW = layout::kPieceWidth;
constexpr int kCellH = layout::kPieceHeight;
using layout::column_x;
using layout::row_y;

// The grey that the "m" mode makes of a palette entry.
int grey(const std::vector<std::uint8_t>& col, int i) {
  const auto at3 = [&](int k) { return int{col[static_cast<std::size_t>(3 * i + k)]}; };
  return assets::grey_level(at3(0), at3(1), at3(2));
}

class DataFiles : public testing_support::FontTest {
 protected:
  std::filesystem::path file(const char* name) const { return source_data_dir() / name; }
};

TEST_F(DataFiles, PaletteHasBlackAndBrightTextColours) {
  const auto col = read_bytes(file("dirmegos.col"));
  ASSERT_EQ(col.size(), 768u);
  for (std::uint8_t c : col) EXPECT_LE(c, 63);
  EXPECT_EQ(col[0], 0);
  EXPECT_EQ(col[1], 0);
  EXPECT_EQ(col[2], 0);
  // The description's text (192) and the move number (200) stand out on black, in colour and in grey.
  for (int i : {192, 200}) EXPECT_GE(grey(col, i), 40) << i;
}

TEST_F(DataFiles, MenuHoldsTwoPiecesAndAnEmptyCellWhereTheyAreCaptured) {
  const Pixels menu = decode(file("menu.tom"));
  const layout::Corners& pr = layout::kPlayerPiece;
  const layout::Corners& nr = layout::kComputerPiece;
  const layout::Corners& mr = layout::kEmptyCell;
  const auto p = block(menu, pr.x1, pr.y1, kCellW, kCellH);
  const auto n = block(menu, nr.x1, nr.y1, kCellW, kCellH);
  const auto m = block(menu, mr.x1, mr.y1, kCellW, kCellH);
  EXPECT_NE(p, m);
  EXPECT_NE(n, m);
  EXPECT_NE(p, n);
  // The two pieces are told apart in grey too: their middles differ clearly in brightness.
  const auto col = read_bytes(file("dirmegos.col"));
  const auto middle_grey = [&](int x, int y) {
    int sum = 0;
    for (int dy = 6; dy < 13; ++dy) {
      for (int dx = 5; dx < 12; ++dx) sum += grey(col, at(menu, x + dx, y + dy));
    }
    return sum / 49;
  };
  EXPECT_GE(std::abs(middle_grey(pr.x1, pr.y1) - middle_grey(nr.x1, nr.y1)), 15);
  EXPECT_GE(std::abs(middle_grey(pr.x1, pr.y1) - middle_grey(mr.x1, mr.y1)), 10);
  EXPECT_GE(std::abs(middle_grey(nr.x1, nr.y1) - middle_grey(mr.x1, mr.y1)), 10);
}

TEST_F(DataFiles, EachMenuLineLiesInsideItsMouseBand) {
  const Pixels menu = decode(file("menu.tom"));
  const auto& bands = layout::kMenuBands;
  // The menu lines stand right of the pieces and below the title; their lettering and key caps are drawn in
  // the menu's ink colours.
  const auto ink_in_row = [&](int y) {
    for (int x = 80; x < platform::kScreenWidth; ++x) {
      if (tools::look::is_menu_ink(at(menu, x, y))) return true;
    }
    return false;
  };
  for (int y = 46; y < platform::kScreenHeight; ++y) {
    if (y < bands[0].top || y > bands[3].bottom) {
      EXPECT_FALSE(ink_in_row(y)) << "menu ink outside the bands, row " << y;
    }
  }
  for (const layout::MenuBand& b : bands) {
    EXPECT_FALSE(ink_in_row(b.top)) << "row " << b.top;
    EXPECT_FALSE(ink_in_row(b.bottom)) << "row " << b.bottom;
    int rows = 0;
    for (int y = b.top; y <= b.bottom; ++y) rows += ink_in_row(y) ? 1 : 0;
    EXPECT_GE(rows, 10) << "band " << b.top << ".." << b.bottom << " holds no line";
  }
}

TEST_F(DataFiles, EveryEmptyBoardCellAndMarkerPlaceIsTheMenusEmptyCell) {
  const auto m =
      block(decode(file("menu.tom")), layout::kEmptyCell.x1, layout::kEmptyCell.y1, kCellW, kCellH);
  const Pixels board = decode(file("tabla.tom"));
  for (int c = 1; c <= 7; ++c) {
    EXPECT_TRUE(block(board, column_x(c), layout::kMarkerY, kCellW, kCellH) == m)
        << "marker place of column " << c;
    for (int r = 1; r <= 8; ++r) {
      EXPECT_TRUE(block(board, column_x(c), row_y(r), kCellW, kCellH) == m) << "cell " << c << "," << r;
    }
  }
}

std::uint8_t& piece(rules::TABLA& side, int c, int r) {
  return side[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
}

// True when some piece of the side's board lies in a line of four.
bool has_four(rules::TABLA side) {
  for (int c = 1; c <= rules::SZEL; ++c) {
    for (int r = 1; r <= rules::HOSSZ; ++r) {
      if (piece(side, c, r) != 0 && rules::completes_line(side, c, r)) return true;
    }
  }
  return false;
}

TEST_F(DataFiles, OpeningPictureShowsTheGamesBoardOfSevenColumnsAndEightRows) {
  const Pixels opening = decode(file("fokep.tom"));
  const layout::CellGrid& g = layout::kOpeningBoard;
  // The three cells at the grid's size, drawn alone: dithered by the place inside the cell, each is the
  // same picture wherever it stands.
  const auto drawn_alone = [&](tools::Cell kind) {
    clear();
    tools::draw_cell(0, 0, kind, g.cell_width, g.cell_height);
    return block(screen().pixels, 0, 0, g.cell_width, g.cell_height);
  };
  const auto empty = drawn_alone(tools::Cell::empty);
  const auto player = drawn_alone(tools::Cell::player);
  const auto computer = drawn_alone(tools::Cell::computer);
  const auto cell_at = [&](int c, int r) {
    const layout::Point p = g.cell(c, r);
    return block(opening, p.x, p.y, g.cell_width, g.cell_height);
  };
  const auto is_cell = [&](const std::vector<std::uint8_t>& b) {
    return b == empty || b == player || b == computer;
  };

  // Every place of the game's 7 x 8 holds a cell, and none beside them: the board has no more columns or
  // rows.
  rules::TABLA reds{}, yellows{};
  for (int c = 1; c <= rules::SZEL; ++c) {
    for (int r = 1; r <= rules::HOSSZ; ++r) {
      const auto b = cell_at(c, r);
      ASSERT_TRUE(is_cell(b)) << "column " << c << ", row " << r;
      piece(reds, c, r) = b == player ? 1 : 0;
      piece(yellows, c, r) = b == computer ? 1 : 0;
    }
    EXPECT_FALSE(is_cell(cell_at(c, 0))) << "a cell above column " << c;
    EXPECT_FALSE(is_cell(cell_at(c, rules::HOSSZ + 1))) << "a cell below column " << c;
  }
  for (int r = 0; r <= rules::HOSSZ + 1; ++r) {
    EXPECT_FALSE(is_cell(cell_at(0, r))) << "a cell left of row " << r;
    EXPECT_FALSE(is_cell(cell_at(rules::SZEL + 1, r))) << "a cell right of row " << r;
  }

  // A position a game reaches: the pieces lie on the bottom or on pieces, the two sides took turns, and the
  // player's last piece, on top of its column, has just made the only line of four.
  int red_count = 0, yellow_count = 0;
  for (int c = 1; c <= rules::SZEL; ++c) {
    for (int r = 1; r <= rules::HOSSZ; ++r) {
      red_count += piece(reds, c, r);
      yellow_count += piece(yellows, c, r);
      if (r < rules::HOSSZ && piece(reds, c, r) + piece(yellows, c, r) != 0) {
        EXPECT_NE(piece(reds, c, r + 1) + piece(yellows, c, r + 1), 0)
            << "a piece over a hole, column " << c << ", row " << r;
      }
    }
  }
  EXPECT_TRUE(red_count == yellow_count || red_count == yellow_count + 1)
      << red_count << " / " << yellow_count;
  EXPECT_TRUE(has_four(reds));
  EXPECT_FALSE(has_four(yellows));
  bool a_last_move = false;
  for (int c = 1; c <= rules::SZEL; ++c) {
    int top = 1;
    while (top <= rules::HOSSZ && piece(reds, c, top) + piece(yellows, c, top) == 0) ++top;
    if (top > rules::HOSSZ || piece(reds, c, top) == 0) continue;
    rules::TABLA before = reds;
    piece(before, c, top) = 0;
    a_last_move = a_last_move || !has_four(before);
  }
  EXPECT_TRUE(a_last_move) << "no piece of the player's could have been the winning one";
}

TEST_F(DataFiles, BoardIsColourZeroBehindEveryMoveNumber) {
  const Pixels board = decode(file("tabla.tom"));
  const platform::TextStyle style{1, 0, 1};
  // The whole box of "28", from the top-left corner to the text's width and the ink's lowest row...
  const layout::Point at_ = layout::kMoveNumber;
  const testing_support::InkBox box = ink_of("28", style, at_.x, at_.y);
  ASSERT_GT(box.w, 0);
  const int right = std::max(at_.x + platform::text_width("28", style), box.x + box.w) - 1;
  for (int y = at_.y; y < box.y + box.h; ++y) {
    for (int x = at_.x; x <= right; ++x) ASSERT_EQ(at(board, x, y), 0) << x << "," << y;
  }
  // ...and every pixel that any move number draws.
  for (int n = 1; n <= 28; ++n) {
    ink_of(std::to_string(n), style, 260, 70);
    for (int i = 0; i < platform::kScreenPixels; ++i) {
      if (screen().pixels[static_cast<std::size_t>(i)] != 0) {
        ASSERT_EQ(board[static_cast<std::size_t>(i)], 0)
            << "number " << n << " at " << i % 320 << "," << i / 320;
      }
    }
  }
}

TEST_F(DataFiles, ResultPicturesFitTheirRecordsAndTheScreenFromTheirPlaces) {
  const auto sc = read_bytes(file("nyert.sc"));
  ASSERT_EQ(sc.size(), 3u * 10240u);
  const layout::Point places[3] = {layout::kPlayerWonPicture, layout::kComputerWonPicture,
                                   layout::kDrawPicture};
  std::vector<std::vector<std::uint8_t>> pictures;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::uint8_t* r = sc.data() + k * 10240;
    const int w = (r[0] | (r[1] << 8)) + 1;
    const int h = (r[2] | (r[3] << 8)) + 1;
    SCOPED_TRACE("record " + std::to_string(k + 1));
    EXPECT_LE(w * h, 10236);
    EXPECT_LE(w, platform::kScreenWidth - places[k].x);
    EXPECT_LE(h, platform::kScreenHeight - places[k].y);
    const std::vector<std::uint8_t> pixels(r + 4, r + 4 + w * h);
    EXPECT_GT(std::set<std::uint8_t>(pixels.begin(), pixels.end()).size(), 10u);
    for (const auto& other : pictures) EXPECT_FALSE(other == pixels) << "two records hold the same picture";
    pictures.push_back(pixels);
  }
}

TEST_F(DataFiles, DescriptionFitsTheScreenLineByLine) {
  const auto doc = read_bytes(file("ismer.doc"));
  ASSERT_FALSE(doc.empty());
  ASSERT_GE(doc.size(), 2u);
  EXPECT_EQ(doc[doc.size() - 2], '\r');
  EXPECT_EQ(doc.back(), '\n');
  const platform::StrokedFont* small = platform::stroked_font(2);
  ASSERT_NE(small, nullptr);
  int lines = 0;
  std::string line;
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const std::uint8_t b = doc[i];
    ASSERT_NE(b, 26) << "Ctrl-Z at " << i;
    if (b == '\n') {
      ASSERT_TRUE(i > 0 && doc[i - 1] == '\r') << "LF without CR at " << i;
      continue;
    }
    if (b == '\r') {
      ASSERT_TRUE(i + 1 < doc.size() && doc[i + 1] == '\n') << "CR without LF at " << i;
      ++lines;
      const platform::TextStyle style{2, 0, 4};
      EXPECT_LE(platform::text_width(line, style), 310) << "line " << lines;
      EXPECT_LE(ink_of(line, style, 5, 4).x + ink_of(line, style, 5, 4).w, 315) << "line " << lines;
      line.clear();
      continue;
    }
    EXPECT_TRUE(small->glyphs[b].present) << "byte " << int{b} << " has no glyph, line " << lines + 1;
    line.push_back(static_cast<char>(b));
  }
  EXPECT_TRUE(line.empty());
  EXPECT_LE(lines, 16);
  EXPECT_GE(lines, 8);
  // Hungarian in code page 437: ő and ű appear as ô (147) and û (150).
  const std::string text(doc.begin(), doc.end());
  EXPECT_NE(text.find('\x93'), std::string::npos);
  EXPECT_NE(text.find('\x96'), std::string::npos);
  for (const char* word : {"Esc", "+", "-", "sz\xa2k\x94z", "J ", "I ", "D ", "Eg\x82r", "dem\xa2"}) {
    EXPECT_NE(text.find(word), std::string::npos) << word;
  }
}

TEST_F(DataFiles, DescriptionFollowsEachKeyByItsMeaningAtTheSameDistance) {
  const auto doc = read_bytes(file("ismer.doc"));
  std::vector<std::string> lines;
  const std::string text(doc.begin(), doc.end());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t end = std::min(text.find("\r\n", i), text.size());
    lines.push_back(text.substr(i, end - i));
    i = end + 2;
  }
  // The first and the last column of ink of a text drawn where the description draws its lines, from
  // column `from` on; -1 when there is none.
  const auto ink_columns = [&](const std::string& s, int from) {
    clear();
    platform::draw_text(layout::kDescriptionX, layout::kDescriptionTop, s, platform::TextStyle{2, 0, 4}, 200);
    std::pair<int, int> ink{-1, -1};
    for (int x = from; x < platform::kScreenWidth; ++x) {
      for (int y = 0; y < platform::kScreenHeight; ++y) {
        if (screen().at(x, y) == 0) continue;
        if (ink.first < 0) ink.first = x;
        ink.second = x;
      }
    }
    return ink;
  };
  struct Seen {
    std::string key;
    int key_left;
    int gap;  // pixels without ink between the key and its meaning
  };
  std::vector<Seen> seen;
  for (const std::string key : {"+", "-", "sz\xa2k\x94z", "Esc"}) {
    // The key's line: indented, the key, spaces, its meaning.
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
      const std::size_t k = l.find_first_not_of(' ');
      return k > 0 && k != std::string::npos && l.compare(k, key.size() + 1, key + " ") == 0;
    });
    ASSERT_NE(line, lines.end()) << "no indented line starts with " << key;
    const std::size_t key_end = line->find_first_not_of(' ') + key.size();
    const int key_left = ink_columns(line->substr(0, key_end), 0).first;
    const int key_right = ink_columns(line->substr(0, key_end), 0).second;
    const int meaning_left = ink_columns(*line, key_right + 1).first;
    ASSERT_GT(meaning_left, key_right) << "no meaning after " << key;
    seen.push_back({key, key_left, meaning_left - key_right - 1});
  }
  for (const Seen& s : seen) {
    SCOPED_TRACE(s.key);
    EXPECT_EQ(s.key_left, seen.front().key_left) << "the keys start at different places";
    EXPECT_NEAR(s.gap, seen.front().gap, 1) << "the meanings stand at different distances from their keys";
    EXPECT_GE(s.gap, 8) << "the meaning runs into its key";
  }
}

}  // namespace

#include "screens.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cell_art.h"
#include "layout/geometry.h"
#include "look.h"
#include "paint.h"
#include "platform/cp437.h"
#include "platform/font.h"
#include "rules/state.h"
#include "texts/texts.h"

namespace tools {
namespace {

using look::Ramp;
using paint::LetteringStyle;
using platform::FontScale;

using layout::column_x;
using layout::kMarkerY;
using layout::row_y;
constexpr int kColumns = rules::SZEL;
constexpr int kRows = rules::HOSSZ;

std::string cp(std::string_view utf8) {
  return platform::cp437_from_utf8(utf8);
}

// The same game's name in code page 437, where ô stands for ő.
const std::string kName = cp(texts::kGameName);

// What a picture is drawn with: the fonts, the language's words, and where each drawn text is noted.
struct Page {
  const Fonts& f;
  const texts::Texts& t;
  TextLog* log;
};

bool inside(const TextBox& ink, const TextBox& box) {
  return ink.x0 >= box.x0 && ink.y0 >= box.y0 && ink.x1 <= box.x1 && ink.y1 <= box.y1;
}

std::string shown(const TextBox& b) {
  return "(" + std::to_string(b.x0) + ", " + std::to_string(b.y0) + ")..(" + std::to_string(b.x1) + ", " +
         std::to_string(b.y1) + ")";
}

// Notes the text's ink against its box, and stops the generator when it leaves the box: a text may take
// only the space the game's own text has there.
void fit(const Page& p, std::string_view what, std::string_view text, const TextBox& ink,
         const TextBox& box) {
  if (p.log != nullptr) p.log->push_back(DrawnText{std::string(what), std::string(text), ink, box});
  if (!inside(ink, box)) {
    throw std::logic_error("the text \"" + std::string(text) + "\" (" + std::string(what) + ", " +
                           std::string(p.t.code) + ") covers " + shown(ink) + ", outside its box " +
                           shown(box));
  }
}

TextBox ink_of(const paint::Mask::Box& b, int grow = 0, int shadow = 0) {
  if (b.w == 0) return {};
  return {b.x - grow, b.y - grow, b.x + b.w - 1 + grow + shadow, b.y + b.h - 1 + grow + shadow};
}

// The night-sky background of every picture.
void sky(int top_level, int bottom_level) {
  paint::vgradient(0, 0, platform::kScreenWidth - 1, platform::kScreenHeight - 1, look::kSky, top_level,
                   bottom_level);
}

// A raised frame: light on the top and left, dark on the bottom and right, `width` pixels wide.
void bevel(int x0, int y0, int x1, int y1, int width, std::uint8_t light, std::uint8_t dark) {
  for (int i = 0; i < width; ++i) {
    paint::hline(x0 + i, x1 - i, y0 + i, light);
    paint::fill_rect(x0 + i, y0 + i, x0 + i, y1 - i, light);
    paint::hline(x0 + i, x1 - i, y1 - i, dark);
    paint::fill_rect(x1 - i, y0 + i + 1, x1 - i, y1 - i, dark);
  }
}

// A panel of dark steel with a sunken edge.
void panel(int x0, int y0, int x1, int y1) {
  paint::round_rect(x0, y0, x1, y1, 3, [&](int x, int y) {
    return paint::dithered(look::kSky, 16 * 2 + (y - y0) * 16 * 3 / std::max(1, y1 - y0), x, y);
  });
}

// A line in the small font with its shadow, which must keep inside `box`.
void small_text(const Page& p, int x, int y, std::string_view utf8, std::uint8_t colour,
                std::string_view what, const TextBox& box) {
  const std::string s = cp(utf8);
  const FontScale size4 = platform::scale_for_size(p.f.small, 4);
  fit(p, what, utf8, ink_of(paint::text_mask(p.f.small, x, y, s, size4, 0).box(), 0, 1), box);
  platform::draw_stroked(p.f.small, x + 1, y + 1, s, size4, look::kShadow);
  platform::draw_stroked(p.f.small, x, y, s, size4, colour);
}

int small_width(const Fonts& f, std::string_view utf8) {
  return platform::stroked_width(f.small, cp(utf8), platform::scale_for_size(f.small, 4));
}

// Lettering with its rim and shadow, which must keep inside `box`.
paint::Mask::Box lettered(const Page& p, const platform::StrokedFont& font, int centre_x, int y,
                          std::string_view utf8, FontScale scale, const LetteringStyle& style,
                          std::string_view what, const TextBox& box) {
  const paint::Mask::Box b = paint::lettering(font, centre_x, y, cp(utf8), scale, style);
  fit(p, what, utf8, ink_of(b, style.rim, style.shadow), box);
  return b;
}

// The board with its marker rail; every cell and every marker place empty.
void board_body() {
  // The rail over the board, where the marker moves.
  paint::fill_rect(8, 10, 139, 32, look::kSteel.at(5));
  bevel(8, 10, 139, 32, 1, look::kSteel.at(16), look::kSteel.at(1));
  // The board: blue plastic with a raised edge, standing on two feet.
  paint::fill_rect(20, 197, 32, 199, look::kSteel.at(9));
  paint::fill_rect(115, 197, 127, 199, look::kSteel.at(9));
  paint::fill_rect(5, 34, 142, 196, look::kBoard.at(19));
  bevel(5, 34, 142, 196, 2, look::kBoard.at(29), look::kBoard.at(5));
  paint::hline(7, 140, 194, look::kBoard.at(11));
  paint::hline(7, 140, 195, look::kBoard.at(8));
  for (int r = 1; r < kRows; ++r) paint::hline(11, 136, row_y(r) + 19, look::kBoard.at(11));
  for (int c = 1; c <= kColumns; ++c) {
    draw_cell(column_x(c), kMarkerY, Cell::empty);
    for (int r = 1; r <= kRows; ++r) draw_cell(column_x(c), row_y(r), Cell::empty);
  }
}

// A key cap with its label, its top-left corner at (x, y).
void key_cap(const Page& p, int x, int y, int w, int h, std::string_view label) {
  const Fonts& f = p.f;
  paint::round_rect(x + 1, y + 1, x + w, y + h, 3, [](int, int) { return look::kShadow; });
  paint::round_rect(x, y, x + w - 1, y + h - 1, 3, [](int, int) { return look::kSteel.at(4); });
  paint::round_rect(x + 1, y + 1, x + w - 2, y + h - 2, 2, [&](int px, int py) {
    return paint::dithered(look::kSteel, 16 * 28 - (py - y) * 16 * 12 / h, px, py);
  });
  const FontScale scale{9, 21};
  const std::string s = cp(label);
  const int tw = platform::stroked_width(f.triplex, s, scale);
  const paint::Mask m = paint::text_mask(f.triplex, x + (w - tw) / 2, y + (h - 9) / 2, s, scale, 0);
  fit(p, "a menu key's cap", label, ink_of(m.box()), TextBox{x + 2, y + 1, x + w - 3, y + h - 2});
  paint::paint(m, [](int, int) { return look::kSteel.at(2); });
}

// Two cells side by side in a little frame of board plastic.
void cell_pair(int x, int y, Cell left, Cell right) {
  paint::fill_rect(x - 3, y - 3, x + 2 * kCellWidth + 2, y + kCellHeight + 2, look::kBoard.at(19));
  bevel(x - 3, y - 3, x + 2 * kCellWidth + 2, y + kCellHeight + 2, 2, look::kBoard.at(29),
        look::kBoard.at(5));
  draw_cell(x, y, left);
  draw_cell(x + kCellWidth, y, right);
}

}  // namespace

void draw_board(const Fonts& fonts, const texts::Texts& words, TextLog* log) {
  const Page p{fonts, words, log};
  const Fonts& f = fonts;
  sky(4, 20);
  board_body();

  // The right side: the name, the move number's window and a reminder of the keys.
  const LetteringStyle title{.pen = 0, .rim = 1, .shadow = 1, .fill = look::kGold, .top = 31, .bottom = 12};
  lettered(p, f.triplex, 231, 6, texts::kGameNameFirst, FontScale{15, 21}, title, "the name",
           {146, 0, 318, 28});
  lettered(p, f.triplex, 231, 30, texts::kGameNameSecond, FontScale{15, 21}, title, "the name",
           {146, 26, 318, 60});

  const std::string label = cp(words.move_label);
  const FontScale size1 = platform::scale_for_size(f.triplex, 1);
  const int label_x = 250 - platform::stroked_width(f.triplex, label, size1);
  // The label ends before the move number's window; it may reach as far left as the board's edge.
  fit(p, "the move number's label", words.move_label,
      ink_of(paint::text_mask(f.triplex, label_x, 70, label, size1, 0).box(), 0, 1), {146, 62, 252, 94});
  platform::draw_stroked(f.triplex, label_x + 1, 71, label, size1, look::kShadow);
  platform::draw_stroked(f.triplex, label_x, 70, label, size1, look::kGold.at(26));
  // The move number's window stays colour 0: the number is erased by drawing it again in colour 0.
  bevel(254, 63, 305, 93, 2, look::kSteel.at(3), look::kSteel.at(20));
  paint::fill_rect(256, 65, 303, 91, look::kBlack);

  // The keys, where every result picture covers them whole; the pieces' owners below.
  const layout::Corners& keys = layout::kKeyReminderPanel;
  panel(keys.x1, keys.y1, keys.x2, keys.y2);
  const std::uint8_t ink = look::kText;
  for (int i = 0; i < 4; ++i) {
    const int y = layout::kKeyReminderFirstLine + layout::kKeyReminderLineStep * i;
    small_text(p, layout::kKeyReminderTextX, y, words.board_keys[static_cast<std::size_t>(i)], ink,
               "the keys beside the board", {152, y - 2, 305, y + 10});
  }
  draw_cell(176, 180, Cell::player, 13, 14);
  small_text(p, 193, 183, words.you, look::kGold.at(26), "the player's piece's owner", {192, 176, 233, 199});
  draw_cell(236, 180, Cell::computer, 13, 14);
  small_text(p, 253, 183, words.computer, look::kGold.at(26), "the computer's piece's owner",
             {252, 176, 318, 199});
}

void draw_menu(const Fonts& fonts, const texts::Texts& words, TextLog* log) {
  const Page p{fonts, words, log};
  const Fonts& f = fonts;
  sky(2, 22);
  const LetteringStyle title{.pen = 1, .rim = 1, .shadow = 2, .fill = look::kGold, .top = 31, .bottom = 6};
  lettered(p, f.triplex, 160, 10, texts::kGameName, FontScale{19, 21}, title, "the name", {0, 0, 319, 50});

  // The pieces the menu lends to the game: the player's and an empty cell at the top, the computer's below.
  cell_pair(layout::kPlayerPiece.x1, layout::kPlayerPiece.y1, Cell::player, Cell::empty);
  cell_pair(layout::kComputerPiece.x1, layout::kComputerPiece.y1, Cell::computer, Cell::empty);
  small_text(p, 30, 76, words.you, look::kText, "the player's piece's owner", {4, 73, 78, 92});
  small_text(p, 30, 148, words.computer, look::kText, "the computer's piece's owner", {4, 138, 78, 158});

  // The four lines, each in the band of rows where a click chooses it; the ink keeps off the rows where
  // two bands meet.
  const auto& bands = layout::kMenuBands;
  panel(80, 56, 304, 169);
  for (int boundary : {bands[1].top, bands[2].top, bands[3].top}) {
    paint::hline(86, 298, boundary, look::kSky.at(12));
  }
  const LetteringStyle item{.pen = 0, .rim = 1, .shadow = 1, .fill = look::kGold, .top = 30, .bottom = 14};
  for (std::size_t i = 0; i < words.menu.size(); ++i) {
    const texts::MenuLine& l = words.menu[i];
    const layout::MenuBand& band = bands[i];
    const int middle = (band.top + band.bottom) / 2;
    const int cap_w = l.key.size() > 1 ? 30 : 20;
    key_cap(p, 92 + (30 - cap_w) / 2, middle - 8, cap_w, 17, l.key);
    const FontScale scale{13, 21};
    const int w = platform::stroked_width(f.triplex, cp(l.text), scale);
    lettered(p, f.triplex, 134 + w / 2, middle - 7, l.text, scale, item, "a menu line",
             {128, band.top + 1, 300, band.bottom - 1});
  }
  const std::string_view hint = words.menu_hint;
  small_text(p, 160 - small_width(f, hint) / 2, 184, hint, look::kText, "the menu's hint",
             {2, 178, 317, 198});
}

void draw_opening(const Fonts& fonts, const texts::Texts& words, TextLog* log) {
  const Page p{fonts, words, log};
  const Fonts& f = fonts;
  sky(0, 24);
  const LetteringStyle title{.pen = 1, .rim = 2, .shadow = 3, .fill = look::kGold, .top = 31, .bottom = 4};
  lettered(p, f.triplex, 160, 6, texts::kGameNameFirst, FontScale{28, 21}, title, "the name",
           {0, 0, 319, 52});
  lettered(p, f.triplex, 160, 46, texts::kGameNameSecond, FontScale{28, 21}, title, "the name",
           {0, 40, 319, 95});

  // A little board of the game's 7 x 8 cells where the player has just won along a diagonal, with the
  // piece in column 5: a position a game can reach.
  const layout::CellGrid& g = layout::kOpeningBoard;
  const char* const rows[kRows] = {".......", ".......", "...Y...", "...Y...",
                                   ".Y.RR..", "YRRRYR.", "RYRYRY.", "RRYRYYY"};
  const layout::Point top_left = g.cell(1, 1);
  const layout::Point bottom_right = g.cell(kColumns + 1, kRows + 1);
  const int x0 = top_left.x - 4, y0 = top_left.y - 4, x1 = bottom_right.x + 3, y1 = bottom_right.y + 3;
  paint::fill_rect(x0, y0, x1, y1, look::kBoard.at(19));
  bevel(x0, y0, x1, y1, 2, look::kBoard.at(29), look::kBoard.at(5));
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      const char k = rows[r - 1][c - 1];
      const layout::Point at = g.cell(c, r);
      draw_cell(at.x, at.y,
                k == 'R'   ? Cell::player
                : k == 'Y' ? Cell::computer
                           : Cell::empty,
                g.cell_width, g.cell_height);
    }
  }

  // The words right of the little board, each line in its own band.
  const int left = x1 + 4;
  small_text(p, 138, 102, words.opening_headline, look::kGold.at(26), "the opening's headline",
             {left, 96, 317, 113});
  for (int i = 0; i < 4; ++i) {
    const int y = 118 + 12 * i;
    small_text(p, 138, y, words.opening_rules[static_cast<std::size_t>(i)], look::kText,
               "the opening's rules", {left, y - 3, 317, y + 11});
  }

  const std::string_view prompt = words.opening_prompt;
  const int w = small_width(f, prompt);
  panel(160 - w / 2 - 8, 181, 160 + w / 2 + 8, 196);
  small_text(p, 160 - w / 2, 185, prompt, look::kGold.at(28), "the opening's prompt", {8, 181, 311, 196});
}

ResultPlace result_place(Result r) {
  switch (r) {
    case Result::player_won:
      return {layout::kPlayerWonPicture.x, layout::kPlayerWonPicture.y, 170, 58};
    case Result::computer_won:
      return {layout::kComputerWonPicture.x, layout::kComputerWonPicture.y, 170, 58};
    default:
      return {layout::kDrawPicture.x, layout::kDrawPicture.y, 170, 58};
  }
}

void draw_result(const Fonts& fonts, Result r, const texts::Texts& words, TextLog* log) {
  const Page p{fonts, words, log};
  const Fonts& f = fonts;
  const ResultPlace place = result_place(r);
  const Ramp ramp = r == Result::player_won     ? look::kGreen
                    : r == Result::computer_won ? look::kCrimson
                                                : look::kBoard;
  const int x0 = place.x, y0 = place.y, x1 = place.x + place.w - 1, y1 = place.y + place.h - 1;
  // A banner with a shadow under it: the corners of the picture keep what the board shows there.
  paint::round_rect(x0 + 3, y0 + 3, x1, y1, 6, [](int, int) { return look::kShadow; });
  paint::round_rect(x0, y0, x1 - 3, y1 - 3, 6, [](int, int) { return look::kSteel.at(28); });
  paint::round_rect(x0 + 1, y0 + 1, x1 - 4, y1 - 4, 5, [](int, int) { return look::kSteel.at(6); });
  paint::round_rect(x0 + 3, y0 + 3, x1 - 6, y1 - 6, 4, [&](int x, int y) {
    return paint::dithered(ramp, 16 * (ramp.count - 4) - (y - y0) * 16 * (ramp.count - 8) / place.h, x, y);
  });
  const texts::ResultText& text = words.results[r == Result::player_won     ? 0
                                                : r == Result::computer_won ? 1
                                                                            : 2];
  const int cx = (x0 + x1 - 3) / 2;
  const LetteringStyle style{.pen = 0, .rim = 1, .shadow = 1, .fill = look::kGold, .top = 31, .bottom = 10};
  lettered(p, f.triplex, cx, y0 + 9, text.headline, FontScale{16, 21}, style, "a result's headline",
           {x0 + 5, y0 + 4, x1 - 8, y0 + 36});
  const int w = small_width(f, text.line);
  small_text(p, cx - w / 2, y0 + 38, text.line, look::kText, "a result's line",
             {x0 + 6, y0 + 35, x1 - 9, y1 - 6});
}

void fit_description(const Fonts& fonts, const texts::Texts& words, TextLog* log) {
  const Page p{fonts, words, log};
  const FontScale size4 = platform::scale_for_size(fonts.small, 4);
  int y = layout::kDescriptionTop;
  for (const std::string_view line : words.description) {
    const paint::Mask m = paint::text_mask(fonts.small, layout::kDescriptionX, y, cp(line), size4, 0);
    // Within the screen's width, with a pixel to spare so that a line cut off at the edge shows.
    fit(p, "a line of the description", line, ink_of(m.box()),
        {0, y - 4, platform::kScreenWidth - 2, y + 14});
    y += layout::kDescriptionLineStep;
  }
}

std::string description_text(const texts::Texts& words) {
  std::string text;
  for (const std::string_view line : words.description) text += cp(line) + "\r\n";
  return text;
}

}  // namespace tools

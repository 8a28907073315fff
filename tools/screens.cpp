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
  return platform::cp437::from_utf8(utf8);
}

// The same game's name in code page 437, where ô stands for ő.
const std::string kName = cp("Dirmegós amôba");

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

void small_text(const Fonts& f, int x, int y, std::string_view utf8, std::uint8_t colour,
                bool shadow = true) {
  const std::string s = cp(utf8);
  const FontScale size4 = platform::scale_for_size(f.small, 4);
  if (shadow) platform::draw_stroked(f.small, x + 1, y + 1, s, size4, look::kShadow);
  platform::draw_stroked(f.small, x, y, s, size4, colour);
}

int small_width(const Fonts& f, std::string_view utf8) {
  return platform::stroked_width(f.small, cp(utf8), platform::scale_for_size(f.small, 4));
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
void key_cap(const Fonts& f, int x, int y, int w, int h, std::string_view label) {
  paint::round_rect(x + 1, y + 1, x + w, y + h, 3, [](int, int) { return look::kShadow; });
  paint::round_rect(x, y, x + w - 1, y + h - 1, 3, [](int, int) { return look::kSteel.at(4); });
  paint::round_rect(x + 1, y + 1, x + w - 2, y + h - 2, 2, [&](int px, int py) {
    return paint::dithered(look::kSteel, 16 * 28 - (py - y) * 16 * 12 / h, px, py);
  });
  const FontScale scale{9, 21};
  const std::string s = cp(label);
  const int tw = platform::stroked_width(f.triplex, s, scale);
  const paint::Mask m = paint::text_mask(f.triplex, x + (w - tw) / 2, y + (h - 9) / 2, s, scale, 0);
  paint::paint(m, [](int, int) { return look::kSteel.at(2); });
}

// The line's ink must keep off the rows where two of the menu's mouse bands meet.
void check_inside(const paint::Mask::Box& b, int top, int bottom, std::string_view what) {
  if (b.y <= top || b.y + b.h - 1 >= bottom) {
    throw std::logic_error("the menu line \"" + std::string(what) + "\" leaves its band " +
                           std::to_string(top) + ".." + std::to_string(bottom));
  }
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

void draw_board(const Fonts& f) {
  sky(4, 20);
  board_body();

  // The right side: the name, the move number's window and a reminder of the keys.
  const LetteringStyle title{.pen = 0, .rim = 1, .shadow = 1, .fill = look::kGold, .top = 31, .bottom = 12};
  paint::lettering(f.triplex, 231, 6, cp("Dirmegós"), FontScale{15, 21}, title);
  paint::lettering(f.triplex, 231, 30, cp("amôba"), FontScale{15, 21}, title);

  const std::string label = cp("Lépés:");
  const FontScale size1 = platform::scale_for_size(f.triplex, 1);
  const int label_x = 250 - platform::stroked_width(f.triplex, label, size1);
  platform::draw_stroked(f.triplex, label_x + 1, 71, label, size1, look::kShadow);
  platform::draw_stroked(f.triplex, label_x, 70, label, size1, look::kGold.at(26));
  // The move number's window stays colour 0: the number is erased by drawing it again in colour 0.
  bevel(254, 63, 305, 93, 2, look::kSteel.at(3), look::kSteel.at(20));
  paint::fill_rect(256, 65, 303, 91, look::kBlack);

  // The keys, where every result picture covers them whole; the pieces' owners below.
  const layout::Corners& keys = layout::kKeyReminderPanel;
  panel(keys.x1, keys.y1, keys.x2, keys.y2);
  const std::uint8_t ink = look::kText;
  const char* const key_lines[] = {"+  jobbra       -  balra", "szóköz: a korong leejtése",
                                   "egér: mozgatás, bal gomb", "Esc: vissza a menübe"};
  int key_y = layout::kKeyReminderFirstLine;
  for (const char* line : key_lines) {
    small_text(f, layout::kKeyReminderTextX, key_y, line, ink);
    key_y += layout::kKeyReminderLineStep;
  }
  draw_cell(176, 180, Cell::player, 13, 14);
  small_text(f, 193, 183, "Te", look::kGold.at(26));
  draw_cell(236, 180, Cell::computer, 13, 14);
  small_text(f, 253, 183, "Gép", look::kGold.at(26));
}

void draw_menu(const Fonts& f) {
  sky(2, 22);
  const LetteringStyle title{.pen = 1, .rim = 1, .shadow = 2, .fill = look::kGold, .top = 31, .bottom = 6};
  paint::lettering(f.triplex, 160, 10, kName, FontScale{19, 21}, title);

  // The pieces the menu lends to the game: the player's and an empty cell at the top, the computer's below.
  cell_pair(layout::kPlayerPiece.x1, layout::kPlayerPiece.y1, Cell::player, Cell::empty);
  cell_pair(layout::kComputerPiece.x1, layout::kComputerPiece.y1, Cell::computer, Cell::empty);
  small_text(f, 30, 76, "Te", look::kText);
  small_text(f, 30, 148, "Gép", look::kText);

  // The four lines, each in the band of rows where a click chooses it.
  struct Line {
    const char* key;
    const char* text;
    int top;
    int bottom;
  };
  const auto& bands = layout::kMenuBands;
  const Line lines[] = {{"J", "Játék", bands[0].top, bands[0].bottom},
                        {"I", "Ismertetô", bands[1].top, bands[1].bottom},
                        {"Esc", "Kilépés", bands[2].top, bands[2].bottom},
                        {"D", "Demó", bands[3].top, bands[3].bottom}};
  panel(80, 56, 304, 169);
  for (int boundary : {bands[1].top, bands[2].top, bands[3].top}) {
    paint::hline(86, 298, boundary, look::kSky.at(12));
  }
  const LetteringStyle item{.pen = 0, .rim = 1, .shadow = 1, .fill = look::kGold, .top = 30, .bottom = 14};
  for (const Line& l : lines) {
    const int middle = (l.top + l.bottom) / 2;
    const int cap_w = std::string_view(l.key).size() > 1 ? 30 : 20;
    key_cap(f, 92 + (30 - cap_w) / 2, middle - 8, cap_w, 17, l.key);
    const FontScale scale{13, 21};
    const std::string text = cp(l.text);
    const int w = platform::stroked_width(f.triplex, text, scale);
    const paint::Mask::Box b = paint::lettering(f.triplex, 134 + w / 2, middle - 7, text, scale, item);
    check_inside(b, l.top, l.bottom, l.text);
  }
  const std::string hint = "Válassz egy betûvel, vagy kattints a sorára!";
  small_text(f, 160 - small_width(f, hint) / 2, 184, hint, look::kText);
}

void draw_opening(const Fonts& f) {
  sky(0, 24);
  const LetteringStyle title{.pen = 1, .rim = 2, .shadow = 3, .fill = look::kGold, .top = 31, .bottom = 4};
  paint::lettering(f.triplex, 160, 6, cp("Dirmegós"), FontScale{28, 21}, title);
  paint::lettering(f.triplex, 160, 46, cp("amôba"), FontScale{28, 21}, title);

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

  small_text(f, 138, 102, "Négyet egy sorba!", look::kGold.at(26));
  small_text(f, 138, 118, "Vízszintesen, függôlegesen", look::kText);
  small_text(f, 138, 130, "vagy átlósan: aki elôbb rak", look::kText);
  small_text(f, 138, 142, "ki négyet, az nyer. A gép", look::kText);
  small_text(f, 138, 154, "is ezen mesterkedik...", look::kText);

  const std::string prompt = "Nyomj meg egy billentyût vagy kattints!";
  const int w = small_width(f, prompt);
  panel(160 - w / 2 - 8, 181, 160 + w / 2 + 8, 196);
  small_text(f, 160 - w / 2, 185, prompt, look::kGold.at(28));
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

void draw_result(const Fonts& f, Result r) {
  const ResultPlace p = result_place(r);
  const Ramp ramp = r == Result::player_won     ? look::kGreen
                    : r == Result::computer_won ? look::kCrimson
                                                : look::kBoard;
  const int x0 = p.x, y0 = p.y, x1 = p.x + p.w - 1, y1 = p.y + p.h - 1;
  // A banner with a shadow under it: the corners of the picture keep what the board shows there.
  paint::round_rect(x0 + 3, y0 + 3, x1, y1, 6, [](int, int) { return look::kShadow; });
  paint::round_rect(x0, y0, x1 - 3, y1 - 3, 6, [](int, int) { return look::kSteel.at(28); });
  paint::round_rect(x0 + 1, y0 + 1, x1 - 4, y1 - 4, 5, [](int, int) { return look::kSteel.at(6); });
  paint::round_rect(x0 + 3, y0 + 3, x1 - 6, y1 - 6, 4, [&](int x, int y) {
    return paint::dithered(ramp, 16 * (ramp.count - 4) - (y - y0) * 16 * (ramp.count - 8) / p.h, x, y);
  });
  const char* big = r == Result::player_won     ? "Nyertél!"
                    : r == Result::computer_won ? "Vesztettél!"
                                                : "Döntetlen!";
  const char* small = r == Result::player_won     ? "Gratulálok, ügyes voltál!"
                      : r == Result::computer_won ? "Most a gép volt ügyesebb."
                                                  : "Betelt a tábla.";
  const int cx = (x0 + x1 - 3) / 2;
  const LetteringStyle style{.pen = 0, .rim = 1, .shadow = 1, .fill = look::kGold, .top = 31, .bottom = 10};
  paint::lettering(f.triplex, cx, y0 + 9, cp(big), FontScale{16, 21}, style);
  const int w = small_width(f, small);
  if (w > p.w - 16)
    throw std::logic_error(std::string("the result picture's line \"") + small + "\" is too wide");
  small_text(f, cx - w / 2, y0 + 38, small, look::kText);
}

std::string description_text() {
  const char* const lines[] = {
      "Dirmegós amôba - négyet egy sorba!",
      "Te a piros, a gép a sárga korongokkal játszik.",
      "A korong az oszlop legalsó üres helyére esik.",
      "Az nyer, aki elôbb rak ki négyet egy sorba:",
      "vízszintesen, függôlegesen vagy átlósan.",
      "Ha 28 lépéspár után sincs nyertes: döntetlen.",
      "Billentyûk játék közben:",
      // Each key is followed by its meaning two spaces on, not by a column: in the small font a space is 5
      // pixels wide and the keys' widths differ by amounts that spaces cannot make up, so a column of
      // meanings would stand 3 pixels out of line at best.
      "   +  a jelzô egy oszloppal jobbra lép",
      "   -  a jelzô egy oszloppal balra lép",
      "   szóköz  a korong leejtése",
      "   Esc  vissza a menübe",
      "Egér: jobbra-balra mozgatva a jelzô lép,",
      "a bal gomb leejti a korongot.",
      "Menü: J játék, I ismertetô, D demó, Esc kilépés.",
      "A demóban a gép önmaga ellen játszik;",
      "egy billentyû vagy kattintás leállítja.",
  };
  std::string text;
  for (const char* line : lines) text += cp(line) + "\r\n";
  return text;
}

}  // namespace tools

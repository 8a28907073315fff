// The game's pictures, drawn on the machine's screen: the opening screen, the title menu, the empty board
// and the three result pictures; and the description text.
#pragma once

#include <string>

#include "platform/font_file.h"

namespace tools {

struct Fonts {
  const platform::StrokedFont& triplex;
  const platform::StrokedFont& small;
};

void draw_opening(const Fonts& fonts);
void draw_menu(const Fonts& fonts);
void draw_board(const Fonts& fonts);

enum class Result { player_won, computer_won, draw };

// Where the end screen puts a result picture, and its size.
struct ResultPlace {
  int x, y, w, h;
};
ResultPlace result_place(Result r);

// Draws the result picture at its place (over whatever the screen shows).
void draw_result(const Fonts& fonts, Result r);

// "ismer.doc": the description in code page 437, lines ending in CR LF.
std::string description_text();

}  // namespace tools

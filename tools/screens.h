// The game's pictures, drawn on the machine's screen: the opening screen, the title menu, the empty board
// and the three result pictures; and the description text.
#pragma once

#include <string>
#include <vector>

#include "platform/font_file.h"
#include "texts/texts.h"

namespace tools {

struct Fonts {
  const platform::StrokedFont& triplex;
  const platform::StrokedFont& small;
};

// A rectangle of the screen, both corners included.
struct TextBox {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
};

// A text drawn into a picture: what it is, its words, the pixels its ink (with rim and shadow) covers, and
// the box it must keep inside, the space the game's own text has there. Drawing a text that leaves its box
// stops the generator (std::logic_error).
struct DrawnText {
  std::string what;
  std::string text;
  TextBox ink;
  TextBox box;
};
using TextLog = std::vector<DrawnText>;

// Each picture in the language's words; every text drawn is noted in `log` when it is given.
void draw_opening(const Fonts& fonts, const texts::Texts& words, TextLog* log = nullptr);
void draw_menu(const Fonts& fonts, const texts::Texts& words, TextLog* log = nullptr);
void draw_board(const Fonts& fonts, const texts::Texts& words, TextLog* log = nullptr);

enum class Result { player_won, computer_won, draw };

// Where the end screen puts a result picture, and its size.
struct ResultPlace {
  int x, y, w, h;
};
ResultPlace result_place(Result r);

// Draws the result picture at its place (over whatever the screen shows).
void draw_result(const Fonts& fonts, Result r, const texts::Texts& words, TextLog* log = nullptr);

// Measures each line of the description as the game draws it (the small font at size 4, from the
// description's place down) against the screen's width.
void fit_description(const Fonts& fonts, const texts::Texts& words, TextLog* log = nullptr);

// "ismer.doc": the description in code page 437, lines ending in CR LF.
std::string description_text(const texts::Texts& words);

}  // namespace tools

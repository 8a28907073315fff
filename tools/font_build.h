// Building the game's two stroked fonts from Hershey outlines: ASCII 32..126 from the file's first 95
// glyphs, and code page 437 letters of 128..175 composed from them with accent strokes drawn here.
#pragma once

#include <string>
#include <vector>

#include "hershey.h"
#include "platform/font_file.h"

namespace tools {

// How a font is made: its size, and how its accents sit.
struct FontRecipe {
  std::string name;
  int scale_num = 1;  // pixels per unit at size 1
  int scale_den = 1;
  // The band, in font units from the top line down, where accents over small letters and over capitals
  // go (both ends included).
  int small_accent_top = 0;
  int small_accent_bottom = 0;
  int capital_accent_top = 0;
  int capital_accent_bottom = 0;
  // When not 0, accented capitals are pressed down to begin at this y, to leave room for the accent.
  int pressed_capital_top = 0;
  int accent_half_width = 2;  // half the width of an accent, in units
  int dot_distance = 3;       // from the letter's middle to each dot of a diaeresis
  bool heavy = false;         // accents of two strokes side by side, dots as the font's own i dot
  // When not 0, the font is fitted to the pixels of the size it is made for, where this many units make
  // one pixel: advances and accent middles fall on the grid, so every glyph looks the same wherever it
  // stands, and the accents are drawn pixel by pixel.
  int grid = 0;
};

// Font 1: the triplex roman, drawn at sizes from 1 on, size 1 about 16 pixels from top line to baseline.
FontRecipe triplex_recipe();
// Font 2: the simplex roman, drawn at size 4 for the description: 7 pixels to the baseline, every glyph
// within 11 pixel rows, so lines 12 pixels apart never touch.
FontRecipe small_recipe();

// The font made from the glyphs of a Hershey file by the recipe.
platform::StrokedFont build_font(const std::vector<HersheyGlyph>& hershey, const FontRecipe& recipe);

// The codes of 128..175 that build_font composes.
std::vector<int> composed_codes();

}  // namespace tools

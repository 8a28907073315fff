// The built-in font: 8 x 8 dots a character, drawn with lines, used for font 0 and whenever a stroked
// font file is missing or corrupt.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

constexpr int kBuiltinCell = 8;  // dots a side of one character cell

// The eight rows of a character from the top, bit 7 the leftmost dot; none for a byte without a glyph.
// It has glyphs for the bytes 32..126 and for the accented letters of code page 437 in 128..165.
std::optional<std::array<std::uint8_t, kBuiltinCell>> builtin_glyph(std::uint8_t code);

// Draws the text with its top-left corner at (x, y), each dot `scale` x `scale` pixels.
void draw_builtin_text(int x, int y, std::string_view cp437_text, int scale, std::uint8_t colour);

// The width of the text in pixels: every byte takes one cell, with or without a glyph.
int builtin_text_width(std::string_view cp437_text, int scale);

}  // namespace platform

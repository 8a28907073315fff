// The cells of the board: the empty cell and the two sides' pieces, each the whole rectangle of a cell,
// so that drawing one over another replaces it.
#pragma once

#include <cstdint>

namespace tools {

enum class Cell : std::uint8_t { empty, player, computer };

constexpr int kCellWidth = 18;  // the piece images are 18 x 19 pixels
constexpr int kCellHeight = 19;

// Draws the cell with its top-left corner at (x, y), w x h pixels (the game's cells are 18 x 19).
void draw_cell(int x, int y, Cell cell, int w = kCellWidth, int h = kCellHeight);

}  // namespace tools

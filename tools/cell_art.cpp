#include "cell_art.h"

#include <algorithm>
#include <cmath>

#include "look.h"
#include "paint.h"

namespace tools {
namespace {

using look::Ramp;

// The cell's plastic: a little lighter at its top than at its bottom.
std::uint8_t plastic(int px, int py, int h) {
  return paint::dithered(look::kBoard, (22 * 16 * (h - 1 - py) + 17 * 16 * py) / std::max(1, h - 1), px, py);
}

}  // namespace

void draw_cell(int x0, int y0, Cell cell, int w, int h) {
  // Only + - * / and square roots of doubles are used: they round the same on every machine.
  const double cx = w / 2.0;
  const double cy = h / 2.0;
  const double r = std::min(w, h) / 2.0 - 1.6;
  const Ramp piece = cell == Cell::player ? look::kRed : look::kYellow;
  // Dithered by the place inside the cell, so that every cell of a kind is the same wherever it stands.
  paint::shade(x0, y0, x0 + w - 1, y0 + h - 1, [&](int x, int y) -> std::uint8_t {
    const int px = x - x0;
    const int py = y - y0;
    const double dx = px + 0.5 - cx;
    const double dy = py + 0.5 - cy;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d > r) return plastic(px, py, h);
    // How much the surface at this angle faces the light from the top left: 1 facing it, 0 away.
    const double facing = d < 0.01 ? 0.5 : 0.5 - 0.5 * (dx + dy) / (d * 1.41421356);
    if (cell == Cell::empty) {
      if (d > r - 1.0) {
        // The hole's edge: lit where it faces the light from the inside, that is at the bottom right.
        return facing < 0.5 ? look::kBoard.at(25) : look::kBoard.at(3);
      }
      const double depth = (dy / r + 1.0) / 2.0;  // 0 at the top, where the rim shadows the hole
      return paint::dithered(look::kHole, static_cast<int>(16.0 * (0.3 + depth * 4.5)), px, py);
    }
    const double u = d / r;
    if (u > 0.87) return piece.at(1);
    if (u > 0.64) return paint::dithered(piece, static_cast<int>(16.0 * (5.0 + facing * 18.0)), px, py);
    if (u > 0.54) return piece.at(6);
    const double face = 14.0 - 3.0 * (dy / r) - 2.0 * (dx / r);
    return paint::dithered(piece, static_cast<int>(16.0 * face), px, py);
  });
}

}  // namespace tools

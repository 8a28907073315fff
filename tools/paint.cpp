/*
 * Works out pixel by pixel where shapes, gradients and text go, then draws them on the machine's
 * screen. Colour comes as a function of x and y, so the same loops serve plain fills and dithered
 * gradients. Text takes a detour: it is drawn on the screen, read back as a mask and the screen
 * restored, after which masks are grown and moved in memory until paint() draws them.
 */
#include "paint.h"

#include <algorithm>

#include "platform/graphics.h"
#include "platform/machine.h"

namespace tools::paint {
namespace {

// A 4 x 4 ordered-dither matrix: the thresholds 0..15 spread evenly over every 2 x 2 and 4 x 4 block.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

void pixel(int x, int y, std::uint8_t colour) {
  platform::draw_line(x, y, x, y, colour);
}

void hline(int x0, int x1, int y, std::uint8_t colour) {
  platform::draw_line(x0, y, x1, y, colour);
}

void fill_rect(int x0, int y0, int x1, int y1, std::uint8_t colour) {
  for (int y = y0; y <= y1; ++y) hline(x0, x1, y, colour);
}

void shade(int x0, int y0, int x1, int y1, const std::function<std::uint8_t(int x, int y)>& colour) {
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) pixel(x, y, colour(x, y));
  }
}

// A step of level16 is a sixteenth of a ramp entry. Level 40 gives base 2 and frac 8, so the eight
// thresholds below 8 yield entry 3 and the rest entry 2. At the clamped top frac is 0, which keeps
// base + 1 from passing the last entry. The ramp needs at least one entry.
std::uint8_t dithered(look::Ramp ramp, int level16, int x, int y) {
  const int top = (ramp.count - 1) * 16;
  level16 = std::clamp(level16, 0, top);
  const int base = level16 / 16;
  const int frac = level16 % 16;
  const int threshold = kBayer[y & 3][x & 3];
  return ramp.at(base + (frac > threshold ? 1 : 0));
}

void vgradient(int x0, int y0, int x1, int y1, look::Ramp ramp, int top, int bottom) {
  // At least 1, so that a one-row rectangle doesn't divide by zero and takes level top.
  const int span = std::max(1, y1 - y0);
  shade(x0, y0, x1, y1, [&](int x, int y) {
    const int level16 = (top * 16 * (span - (y - y0)) + bottom * 16 * (y - y0)) / span;
    return dithered(ramp, level16, x, y);
  });
}

void round_rect(int x0, int y0, int x1, int y1, int radius,
                const std::function<std::uint8_t(int x, int y)>& colour) {
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // Distance into a corner, measured from the centre of the corner's circle.
      const int dx = x < x0 + radius ? x0 + radius - x : x > x1 - radius ? x - (x1 - radius) : 0;
      const int dy = y < y0 + radius ? y0 + radius - y : y > y1 - radius ? y - (y1 - radius) : 0;
      // The added radius fills the corner out a little: with radius 3 the limit is 12, so (3, 1)
      // at 10 is drawn and (3, 2) at 13 is skipped.
      if (dx * dx + dy * dy > radius * radius + radius) continue;
      pixel(x, y, colour(x, y));
    }
  }
}

Mask::Box Mask::box() const {
  int x0 = platform::kScreenWidth, y0 = platform::kScreenHeight, x1 = -1, y1 = -1;
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      if (!at(x, y)) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return {};
  return Box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Mask text_mask(const platform::StrokedFont& font, int x, int y, std::string_view cp437_text,
               platform::FontScale scale, int radius) {
  platform::Screen& screen = platform::machine().screen;
  const auto saved = screen.pixels;
  // A nonzero pixel left from the picture would count as text below.
  screen.pixels.fill(0);
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      // Repeating the text at each offset within a disc widens its strokes; radius 2 allows 5,
      // which takes (2, 1) but not (2, 2).
      if (dx * dx + dy * dy > radius * radius + radius / 2) continue;
      platform::draw_stroked(font, x + dx, y + dy, cp437_text, scale, 1);
    }
  }
  Mask m;
  for (std::size_t i = 0; i < m.on.size(); ++i) m.on[i] = screen.pixels[i] != 0;
  screen.pixels = saved;
  return m;
}

Mask grown(const Mask& m, int radius) {
  Mask out;
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      bool on = false;
      for (int dy = -radius; dy <= radius && !on; ++dy) {
        for (int dx = -radius; dx <= radius && !on; ++dx) {
          // Reads m but writes out, so freshly set pixels don't spread further.
          on = dx * dx + dy * dy <= radius * radius + radius / 2 && m.at(x + dx, y + dy);
        }
      }
      out.on[static_cast<std::size_t>(y * platform::kScreenWidth + x)] = on;
    }
  }
  return out;
}

Mask moved(const Mask& m, int dx, int dy) {
  Mask out;
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      out.on[static_cast<std::size_t>(y * platform::kScreenWidth + x)] = m.at(x - dx, y - dy);
    }
  }
  return out;
}

void paint(const Mask& m, const std::function<std::uint8_t(int x, int y)>& colour) {
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      if (m.at(x, y)) pixel(x, y, colour(x, y));
    }
  }
}

Mask::Box lettering(const platform::StrokedFont& font, int centre_x, int y, std::string_view cp437_text,
                    platform::FontScale scale, const LetteringStyle& style) {
  // Measured once, then drawn so that the ink's middle falls on centre_x.
  const int guess = centre_x - platform::stroked_width(font, cp437_text, scale) / 2;
  const Mask::Box b = text_mask(font, guess, y, cp437_text, scale, style.pen).box();
  // Corrects the guess by how far the ink's middle missed: with centre_x 160, guess 120 and ink
  // middle 161, x becomes 119.
  const int x = guess + centre_x - (b.x + b.w / 2);
  const Mask letters = text_mask(font, x, y, cp437_text, scale, style.pen);
  const Mask rim = grown(letters, style.rim);
  const Mask::Box box = letters.box();
  // Painted back to front: the rim's mask includes the letters' own pixels, so the letters must
  // come last.
  if (style.shadow > 0) paint(moved(rim, style.shadow, style.shadow), [](int, int) { return look::kShadow; });
  paint(rim, [&](int, int) { return style.rim_colour; });
  const int span = std::max(1, box.h - 1);
  paint(letters, [&](int px, int py) {
    const int t = std::clamp(py - box.y, 0, span);
    const int level16 = (style.top * 16 * (span - t) + style.bottom * 16 * t) / span;
    return dithered(style.fill, level16, px, py);
  });
  // The letters alone; a caller adds the rim and shadow itself.
  return box;
}

}  // namespace tools::paint

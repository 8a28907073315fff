// Drawing helpers for the data generator: filled shapes, gradients and heavy lettering, all put on the
// machine's screen through the platform's own line drawing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "look.h"
#include "platform/font.h"
#include "platform/types.h"

namespace tools::paint {

void pixel(int x, int y, std::uint8_t colour);
void hline(int x0, int x1, int y, std::uint8_t colour);
// Both corners included.
void fill_rect(int x0, int y0, int x1, int y1, std::uint8_t colour);

// Sets every pixel of the rectangle (corners included) to the colour the function gives for it.
void shade(int x0, int y0, int x1, int y1, const std::function<std::uint8_t(int x, int y)>& colour);

// The ramp's entry for a level of 0..(count - 1) * 16, dithered between neighbouring entries by the
// pixel's place so that gradients look smooth.
std::uint8_t dithered(look::Ramp ramp, int level16, int x, int y);

// A vertical gradient over the rectangle, from ramp level `top` at y0 to `bottom` at y1 (levels in
// entries of the ramp), dithered.
void vgradient(int x0, int y0, int x1, int y1, look::Ramp ramp, int top, int bottom);

// A rectangle with corners rounded by `radius`, filled by the colour function.
void round_rect(int x0, int y0, int x1, int y1, int radius,
                const std::function<std::uint8_t(int x, int y)>& colour);

// Which pixels of the screen belong to a shape.
struct Mask {
  std::array<bool, platform::kScreenPixels> on{};
  bool at(int x, int y) const {
    return x >= 0 && y >= 0 && x < platform::kScreenWidth && y < platform::kScreenHeight &&
           on[static_cast<std::size_t>(y * platform::kScreenWidth + x)];
  }
  // The smallest box of the set pixels; w == 0 when none is set.
  struct Box {
    int x = 0, y = 0, w = 0, h = 0;
  };
  Box box() const;
};

// The pixels the text covers in the stroked font at the scale, its strokes widened to a round pen of
// `radius` pixels (0: the plain one-pixel strokes). The screen is left as it was.
Mask text_mask(const platform::StrokedFont& font, int x, int y, std::string_view cp437_text,
               platform::FontScale scale, int radius);

// The mask grown by `radius` pixels all round, and moved by (dx, dy).
Mask grown(const Mask& m, int radius);
Mask moved(const Mask& m, int dx, int dy);

// Paints the mask's pixels with the colour the function gives.
void paint(const Mask& m, const std::function<std::uint8_t(int x, int y)>& colour);

// Lettering as the titles have it: a soft shadow down and right, a dark rim, and the letters filled with a
// ramp running from `top` to `bottom` (levels in entries) over their height.
struct LetteringStyle {
  int pen = 1;     // radius of the letters' pen
  int rim = 1;     // width of the dark rim
  int shadow = 2;  // how far the shadow falls
  look::Ramp fill = look::kGold;
  int top = 31;
  int bottom = 8;
  std::uint8_t rim_colour = look::kShadow;
};
// Draws the text centred on x = centre_x with its top line at y; returns the box of its ink.
Mask::Box lettering(const platform::StrokedFont& font, int centre_x, int y, std::string_view cp437_text,
                    platform::FontScale scale, const LetteringStyle& style);

}  // namespace tools::paint

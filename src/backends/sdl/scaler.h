// The 320 x 200 screen scaled into a rectangle of the window in one pass, for the window's own surface:
// each screen pixel looked up in the palette once, whole multiples by repetition in both directions, and for
// the sharp filter only the output rows and columns that fall between two screen rows (or columns) blended,
// as a linear step from the largest whole multiple would blend them. Pure arithmetic, no SDL.
#pragma once

#include <cstdint>
#include <vector>

#include "backends/common/window_layout.h"
#include "backends/common/window_options.h"
#include "platform/screen.h"

namespace backends::sdl {

// Where output pixels along one side take their colour from: screen pixel `first`, and where `weight`
// (1..255, in 256ths) is not 0, that much of screen pixel `first + 1`.
struct ScaleAxis {
  std::vector<std::uint16_t> first;
  std::vector<std::uint8_t> weight;

  // `out` pixels showing `in` screen pixels.
  static ScaleAxis make(int in, int out, backends::common::Filter filter);
  int size() const { return static_cast<int>(first.size()); }
  // The output pixels that show any of the screen pixels from..to - 1: [begin, end), empty when none do.
  void reach(int from, int to, int& begin, int& end) const;
};

// `a` and `b` (0x00RRGGBB) mixed, `w` 256ths of `b`, each component rounded to the nearest.
constexpr std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  const std::uint32_t v = 256 - w;
  const std::uint32_t rb = ((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w + 0x800080u) >> 8;
  const std::uint32_t g = ((a & 0x00FF00u) * v + (b & 0x00FF00u) * w + 0x008000u) >> 8;
  return (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

class Scaler {
 public:
  // Scales to `size` output pixels with `filter`.
  void configure(common::Size size, backends::common::Filter filter);
  common::Size size() const { return size_; }

  // The output rectangle (relative to the output's top left) that shows the screen rectangle `r`.
  common::Rect reach(const platform::ScreenRect& r) const;

  // Draws the output rectangle `area` of `s` into `out`, whose pixel (0, 0) is the output's top left and
  // whose rows are `pitch` pixels apart; the pixels are 0xFFRRGGBB.
  void draw(const platform::Screen& s, const common::Rect& area, std::uint32_t* out, int pitch);

 private:
  // The output columns area_x..area_x + n - 1 of screen row `row`, in one of the two row buffers.
  const std::uint32_t* row(const platform::Screen& s, int row);

  common::Size size_{};
  ScaleAxis columns_;
  ScaleAxis rows_;
  // The columns being drawn, and the screen rows scaled to them (the last two asked for).
  int area_x_ = 0;
  int area_w_ = 0;
  std::uint32_t lut_[256] = {};
  std::vector<std::uint32_t> line_;  // one screen row in colour
  std::vector<std::uint32_t> scaled_[2];
  int scaled_row_[2] = {-1, -1};
};

}  // namespace backends::sdl

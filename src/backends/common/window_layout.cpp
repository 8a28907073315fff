/*
 * Fits the screen's picture into an output of another size and converts pointer places between
 * output pixels and mouse driver units. The sizing functions share the proportions from
 * `screen_shape`; the pointer functions work against a rectangle such as `letterbox` returns. Only
 * `RelativeMotion` keeps state, the fractions left over between calls.
 */
#include "backends/common/window_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/mouse_driver.h"

namespace backends::common {

Size screen_shape(bool aspect) {
  return aspect ? Size{320, 240} : Size{platform::kScreenWidth, platform::kScreenHeight};
}

Rect letterbox(Size output, bool aspect) {
  const Size shape = screen_shape(aspect);
  // An empty output gives an empty rectangle, which `pointer_to_driver` and `move` check for
  // before dividing by its sides.
  if (output.w <= 0 || output.h <= 0) return Rect{0, 0, 0, 0};
  Rect r;
  // Width-limited or height-limited, whichever is tighter; the other side rounded to the nearest pixel.
  if (static_cast<long long>(output.w) * shape.h <= static_cast<long long>(output.h) * shape.w) {
    r.w = output.w;
    r.h = static_cast<int>((static_cast<long long>(output.w) * shape.h * 2 + shape.w) / (2LL * shape.w));
  } else {
    // A 1920 x 1080 output at 4:3 comes here: the height stays 1080, the width becomes 1440, and x
    // is 240.
    r.h = output.h;
    r.w = static_cast<int>((static_cast<long long>(output.h) * shape.w * 2 + shape.h) / (2LL * shape.h));
  }
  r.w = std::clamp(r.w, 1, output.w);
  r.h = std::clamp(r.h, 1, output.h);
  r.x = (output.w - r.w) / 2;
  r.y = (output.h - r.h) / 2;
  return r;
}

// Each axis is rounded down by itself: a 1440 x 1080 rectangle gives 4 across and 5 down.
Size integer_prescale(const Rect& dest) {
  return Size{std::max(1, dest.w / platform::kScreenWidth), std::max(1, dest.h / platform::kScreenHeight)};
}

Size window_size(int scale, bool aspect, Size usable, int reserved_height) {
  const Size shape = screen_shape(aspect);
  // A given scale ignores the usable area; `fitting_scale` is what limits it.
  if (scale > 0) return Size{shape.w * scale, shape.h * scale};
  // Never less than the shape itself, so scale 0 gives at least a window of scale 1.
  const Size room{std::max(usable.w, shape.w), std::max(usable.h - reserved_height, shape.h)};
  const Rect r = letterbox(room, aspect);
  return Size{r.w, r.h};
}

int fitting_scale(int scale, bool aspect, Size usable, int reserved_height) {
  const Size shape = screen_shape(aspect);
  const int across = usable.w / shape.w;
  const int down = (usable.h - reserved_height) / shape.h;
  // With 1920 x 1040 left at 4:3, 6 fit across and 4 down, so a scale of 5 becomes 4. The upper
  // bound is at least 1 to keep the clamp's bounds in order for scale 0.
  return std::clamp(std::min({scale, across, down}), 1, std::max(scale, 1));
}

DriverPoint pointer_to_driver(double px, double py, const Rect& dest) {
  if (dest.w <= 0 || dest.h <= 0) return DriverPoint{};
  const auto column = static_cast<int>(std::floor((px - dest.x) * platform::kScreenWidth / dest.w));
  const auto row = static_cast<int>(std::floor((py - dest.y) * platform::kScreenHeight / dest.h));
  return DriverPoint{2 * std::clamp(column, 0, platform::kScreenWidth - 1),
                     std::clamp(row, 0, platform::kScreenHeight - 1)};
}

Point driver_to_pointer(const DriverPoint& d, const Rect& dest) {
  const int column = d.x / 2;  // the driver counts two of its units a screen column
  // The added half aims at the pixel's middle, so that `pointer_to_driver` finds the same column
  // and row again.
  return Point{dest.x + (column + 0.5) * dest.w / platform::kScreenWidth,
               dest.y + (d.y + 0.5) * dest.h / platform::kScreenHeight};
}

DriverPoint RelativeMotion::move(DriverPoint from, double dx, double dy, const Rect& dest) {
  if (dest.w <= 0 || dest.h <= 0) return from;
  // On a rectangle 1440 wide one pixel is 640 / 1440 = 0.44 units: three single-pixel motions move
  // the driver by 1 and carry 0.33.
  fx_ += dx * (platform::MouseDriver::kMaxX + 1) / dest.w;
  fy_ += dy * (platform::MouseDriver::kMaxY + 1) / dest.h;
  // Rounded toward zero, so slow motion left and right behaves alike.
  const double ix = std::trunc(fx_);
  const double iy = std::trunc(fy_);
  fx_ -= ix;
  fy_ -= iy;
  DriverPoint to{from.x + static_cast<int>(ix), from.y + static_cast<int>(iy)};
  // At an edge the driver stops, and motion back from it counts at once.
  if (to.x < 0 || to.x > platform::MouseDriver::kMaxX) fx_ = 0;
  if (to.y < 0 || to.y > platform::MouseDriver::kMaxY) fy_ = 0;
  to.x = std::clamp(to.x, 0, platform::MouseDriver::kMaxX);
  to.y = std::clamp(to.y, 0, platform::MouseDriver::kMaxY);
  return to;
}

}  // namespace backends::common

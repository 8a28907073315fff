// The 320 x 200 screen with one byte per pixel and its 256-entry palette.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "platform/types.h"

namespace platform {

// A rectangle of screen pixels: columns x0..x1 - 1, rows y0..y1 - 1. Empty when either range is.
struct ScreenRect {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;

  bool empty() const { return x1 <= x0 || y1 <= y0; }
  static constexpr ScreenRect whole() { return ScreenRect{0, 0, kScreenWidth, kScreenHeight}; }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct Screen {
  // Row after row from the top-left pixel, 320 bytes a row: pixel (x, y) is byte 320 * y + x.
  std::array<std::uint8_t, kScreenPixels> pixels{};
  std::array<Rgb, 256> palette{};
  // Grows with every change of pixels or palette, so a backend can tell when to show a new frame.
  std::uint64_t generation = 0;
  // The part of the screen that changed since a backend last took it (take_changed): every drawing
  // operation marks what it drew, a change of the palette marks the whole screen.
  ScreenRect changed = ScreenRect::whole();

  std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * kScreenWidth + x)]; }
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * kScreenWidth + x)]; }
  void touch() { ++generation; }

  // Adds `r` (clipped to the screen) to the changed part.
  void mark(const ScreenRect& r) {
    const ScreenRect c{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, kScreenWidth),
                       std::min(r.y1, kScreenHeight)};
    if (c.empty()) return;
    if (changed.empty()) {
      changed = c;
      return;
    }
    changed = ScreenRect{std::min(changed.x0, c.x0), std::min(changed.y0, c.y0), std::max(changed.x1, c.x1),
                         std::max(changed.y1, c.y1)};
  }
  void mark_all() { changed = ScreenRect::whole(); }
  // The changed part, which is then cleared.
  ScreenRect take_changed() { return std::exchange(changed, ScreenRect{}); }
};

}  // namespace platform

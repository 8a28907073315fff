// The 320 x 200 screen with one byte per pixel and its 256-entry palette.
#pragma once

#include <array>
#include <cstdint>

#include "platform/types.h"

namespace platform {

struct Screen {
  // Row after row from the top-left pixel, 320 bytes a row: pixel (x, y) is byte 320 * y + x.
  std::array<std::uint8_t, kScreenPixels> pixels{};
  std::array<Rgb, 256> palette{};
  // Grows with every change of pixels or palette, so a backend can tell when to show a new frame.
  std::uint64_t generation = 0;

  std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * kScreenWidth + x)]; }
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * kScreenWidth + x)]; }
  void touch() { ++generation; }
};

}  // namespace platform

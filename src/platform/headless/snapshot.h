// Snapshots of the screen as PNG files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace platform::headless {

// A palette component of the DAC's six bits as eight bits: c * 255 / 63, rounded.
constexpr std::uint8_t to_8bit(std::uint8_t c) {
  return static_cast<std::uint8_t>((c * 255 + 31) / 63);
}

// The screen as 320 x 200 RGB pixels, three bytes each, with the palette in force.
std::vector<std::uint8_t> screen_rgb(const Screen& screen);

// Writes the screen as an 8-bit RGB PNG file. Empty on success, otherwise why it failed.
std::string write_png(const std::string& path, const Screen& screen);

}  // namespace platform::headless

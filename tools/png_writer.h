// Writing the screen as a PNG picture with the palette applied, for looking at what the tools drew.
#pragma once

#include <string>

#include "platform/screen.h"

namespace tools {

// Writes the screen, each pixel `zoom` x `zoom`, its palette's 6-bit components widened to 8 bits; in
// grey as the game's grey mode shows it when `grey` is set. Throws std::runtime_error on failure.
void write_png(const platform::Screen& screen, const std::string& path, int zoom = 1, bool grey = false);

// A part of the screen: the rectangle of w x h pixels from (x, y), which must lie on the screen.
struct Region {
  int x = 0;
  int y = 0;
  int w = platform::kScreenWidth;
  int h = platform::kScreenHeight;
};
void write_png(const platform::Screen& screen, const std::string& path, Region region, int zoom, bool grey);

}  // namespace tools

// The screen as a PNG picture: 8-bit RGB, the palette in force applied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "platform/status.h"

namespace platform {

// The screen as 320 x 200 RGB pixels, three bytes each, with the palette in force.
std::vector<std::uint8_t> screen_rgb(const Screen& screen);

// A part of the screen: the rectangle of w x h pixels from (x, y).
struct Region {
  int x = 0;
  int y = 0;
  int w = kScreenWidth;
  int h = kScreenHeight;
};

// Writes the region of the screen (the whole screen unless told), each pixel `zoom` x `zoom`. A region that
// does not lie on the screen, a file that cannot be written, and a failure of the PNG library are errors.
Status write_png(const std::string& path, const Screen& screen, const Region& region = {}, int zoom = 1);

}  // namespace platform

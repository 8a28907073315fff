// The screen as a PNG picture: 8-bit RGB, the palette in force applied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/status.h"
#include "platform/screen.h"

namespace backends::common {

// The screen as 320 x 200 RGB pixels, three bytes each, with the palette in force.
std::vector<std::uint8_t> screen_rgb(const platform::Screen& screen);

// A part of the screen: the rectangle of w x h pixels from (x, y).
struct Region {
  int x = 0;
  int y = 0;
  int w = platform::kScreenWidth;
  int h = platform::kScreenHeight;
};

// Writes the region of the screen (the whole screen unless told), each pixel `zoom` x `zoom`. A region that
// does not lie on the screen, a file that cannot be written, and a failure of the PNG library are errors.
host::Status write_png(const std::string& path, const platform::Screen& screen, const Region& region = {},
                       int zoom = 1);

}  // namespace backends::common

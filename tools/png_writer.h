// Writing what the tools drew as PNG pictures, in colour or in the grey of the game's "m" mode.
#pragma once

#include <string>

#include "backends/common/png_writer.h"
#include "platform/screen.h"

namespace tools {

// Writes the region of the screen, each pixel `zoom` x `zoom`; in grey as the game's grey mode shows it
// when `grey` is set. Throws std::runtime_error on failure.
void write_png(const platform::Screen& screen, const std::string& path,
               const backends::common::Region& region, int zoom, bool grey);
inline void write_png(const platform::Screen& screen, const std::string& path, int zoom = 1,
                      bool grey = false) {
  write_png(screen, path, backends::common::Region{}, zoom, grey);
}

}  // namespace tools

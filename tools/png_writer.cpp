/*
 * Writes a screen region as PNG through the shared backend writer, turning a returned failure into
 * an exception.
 */
#include "png_writer.h"

#include <stdexcept>

#include "assets/palette.h"

namespace tools {

void write_png(const platform::Screen& screen, const std::string& path,
               const backends::common::Region& region, int zoom, bool grey) {
  // Greying rewrites palette entries, not pixels, so it needs a copy: the caller's screen is
  // const.
  platform::Screen shown = screen;
  if (grey) {
    for (platform::Rgb& c : shown.palette) c = assets::grey(c);
  }
  if (const host::Status failed = backends::common::write_png(path, shown, region, zoom)) {
    throw std::runtime_error(path + ": " + failed->reason);
  }
}

}  // namespace tools

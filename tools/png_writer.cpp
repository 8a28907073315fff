#include "png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tools {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// A 6-bit DAC component as 8 bits: 63 becomes 255.
png_byte widen(int v) {
  return static_cast<png_byte>((v * 255 + 31) / 63);
}

}  // namespace

void write_png(const platform::Screen& screen, const std::string& path, int zoom, bool grey) {
  write_png(screen, path, Region{}, zoom, grey);
}

void write_png(const platform::Screen& screen, const std::string& path, Region region, int zoom, bool grey) {
  if (zoom < 1) zoom = 1;
  if (region.x < 0 || region.y < 0 || region.w < 1 || region.h < 1 ||
      region.x + region.w > platform::kScreenWidth || region.y + region.h > platform::kScreenHeight) {
    throw std::runtime_error(path + ": the region does not lie on the screen");
  }
  const auto width = static_cast<png_uint_32>(region.w * zoom);
  const auto height = static_cast<png_uint_32>(region.h * zoom);
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) throw std::runtime_error(path + ": cannot be written");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng could not start");
  }
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error(path + ": writing failed");
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < region.h; ++y) {
    for (int x = 0; x < region.w; ++x) {
      platform::Rgb c = screen.palette[screen.at(region.x + x, region.y + y)];
      if (grey) {
        const auto g = static_cast<std::uint8_t>((30 * c.r + 59 * c.g + 11 * c.b + 50) / 100);
        c = platform::Rgb{g, g, g};
      }
      for (int k = 0; k < zoom; ++k) {
        const std::size_t at =
            (static_cast<std::size_t>(x) * static_cast<std::size_t>(zoom) + static_cast<std::size_t>(k)) * 3;
        row[at] = widen(c.r);
        row[at + 1] = widen(c.g);
        row[at + 2] = widen(c.b);
      }
    }
    for (int k = 0; k < zoom; ++k) png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

}  // namespace tools

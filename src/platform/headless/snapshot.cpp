/*
 * Turns the screen's palette indexes into RGB bytes and writes them to a PNG file through libpng.
 * write_png() opens the file, sets up libpng's two structures, has screen_rgb() convert the pixels
 * and passes libpng a pointer to each row. Each failure after the structures exist must destroy
 * them, while the file closes itself.
 */
#include "platform/headless/snapshot.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform::headless {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::vector<std::uint8_t> screen_rgb(const Screen& screen) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kScreenPixels) * 3);
  std::size_t i = 0;
  for (const std::uint8_t index : screen.pixels) {
    const Rgb& c = screen.palette[index];
    rgb[i++] = to_8bit(c.r);
    rgb[i++] = to_8bit(c.g);
    rgb[i++] = to_8bit(c.b);
  }
  return rgb;
}

std::string write_png(const std::string& path, const Screen& screen) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return std::strerror(errno);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return "out of memory";
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return "out of memory";
  }
  // Both vectors are built before setjmp, so that a jump back skips no destructor and they are
  // freed on return.
  std::vector<std::uint8_t> rgb = screen_rgb(screen);
  std::vector<png_bytep> rows(kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    // Row 2, for example, starts at byte 2 * 320 * 3 = 1920.
    rows[static_cast<std::size_t>(y)] = rgb.data() + static_cast<std::size_t>(y) * kScreenWidth * 3;
  }
  // libpng reports its errors by a long jump back here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "the PNG could not be written";
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may fail only when they are flushed, and FileCloser drops the result of fclose,
  // so the check is made here.
  if (std::fflush(file.get()) != 0 || std::ferror(file.get()) != 0) return std::strerror(errno);
  return {};
}

}  // namespace platform::headless

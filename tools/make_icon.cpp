// Writes the program's icon (the one the window shows) as a 64 x 64 RGBA PNG for the desktop's menus.
// Usage: amoba_icon FILE   (packaging/amoba.png is made with it)
#include <png.h>

#include <cstdio>
#include <vector>

#include "backends/common/icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: amoba_icon FILE\n");
    return 64;
  }
  std::FILE* f = std::fopen(argv[1], "wb");
  if (f == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    std::fprintf(stderr, "amoba_icon: cannot write %s\n", argv[1]);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return 1;
  }
  png_init_io(png, f);
  constexpr int kSize = backends::common::kIconSize;
  png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(kSize * 4);
  const auto& px = backends::common::icon_pixels();
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const std::uint32_t argb = px[static_cast<std::size_t>(y * kSize + x)];
      const auto at = static_cast<std::size_t>(x * 4);
      row[at] = static_cast<png_byte>((argb >> 16) & 0xFF);
      row[at + 1] = static_cast<png_byte>((argb >> 8) & 0xFF);
      row[at + 2] = static_cast<png_byte>(argb & 0xFF);
      row[at + 3] = static_cast<png_byte>(argb >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0 ? 0 : 1;
}

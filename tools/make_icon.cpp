// Writes the program's icon (the one the window shows) for the desktop's menus: a SIZE x SIZE RGBA PNG, or
// the scalable SVG picture. Usage: amoba_icon FILE [SIZE|svg]   (packaging/icons/ is made with it)
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/common/icon.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: amoba_icon FILE [SIZE|svg]\n");
    return 64;
  }
  const std::string kind = argc == 3 ? argv[2] : std::to_string(backends::common::kIconSize);
  std::FILE* f = std::fopen(argv[1], "wb");
  if (f == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  if (kind == "svg") {
    const std::string svg = backends::common::icon_svg();
    const bool ok = std::fwrite(svg.data(), 1, svg.size(), f) == svg.size();
    return std::fclose(f) == 0 && ok ? 0 : 1;
  }
  const int size = std::atoi(kind.c_str());
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "amoba_icon: the size %s is not 16 to 1024\n", kind.c_str());
    std::fclose(f);
    return 64;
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
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(size) * 4);
  const std::vector<std::uint32_t> px = backends::common::icon_pixels(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const std::uint32_t argb =
          px[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)];
      const auto at = static_cast<std::size_t>(x) * 4;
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

// Writes the program's icon (the one the window shows) as an RGBA PNG: 64 x 64 for the desktop's menus, or
// SIZE x SIZE with each of its pixels a square of whole pixels (the nearest), for the page's app icons; with
// "maskable", the icon fills the middle half on an opaque black square, inside the circle a launcher may cut.
// With "smooth", the drawing itself at SIZE x SIZE, its round pieces smooth (the desktop's larger icons);
// with "svg" instead of a size, the drawing as an SVG picture (the desktop's scalable icon). Usage:
// amoba_icon FILE [SIZE [maskable|smooth]] | amoba_icon FILE svg
//   (packaging/icons/ and web/icons/ are made with it)
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "backends/common/icon.h"

int main(int argc, char** argv) {
  constexpr int kIcon = backends::common::kIconSize;
  if (argc == 3 && std::string_view(argv[2]) == "svg") {
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
      std::perror(argv[1]);
      return 1;
    }
    const std::string svg = backends::common::icon_svg();
    const bool written = std::fwrite(svg.data(), 1, svg.size(), out) == svg.size();
    return std::fclose(out) == 0 && written ? 0 : 1;
  }
  const int size = argc >= 3 ? std::atoi(argv[2]) : kIcon;
  const bool maskable = argc == 4 && std::string_view(argv[3]) == "maskable";
  const bool smooth = argc == 4 && std::string_view(argv[3]) == "smooth";
  if (argc < 2 || argc > 4 || (argc == 4 && !maskable && !smooth) || size < kIcon || size > 4096) {
    std::fprintf(stderr,
                 "usage: amoba_icon FILE [SIZE [maskable|smooth]] | amoba_icon FILE svg   (SIZE 64..4096)\n");
    return 64;
  }
  // The icon's square on the picture: all of it, or the middle half of a maskable one.
  const int inner = maskable ? size / 2 : size;
  const int margin = (size - inner) / 2;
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
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(size) * 4);
  const auto& px = backends::common::icon_pixels();
  const std::vector<std::uint32_t> fine =
      smooth ? backends::common::icon_pixels(size) : std::vector<std::uint32_t>{};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int ix = x - margin;
      const int iy = y - margin;
      std::uint32_t argb = maskable ? 0xFF000000u : 0u;
      if (smooth) {
        argb =
            fine[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)];
      } else if (ix >= 0 && ix < inner && iy >= 0 && iy < inner) {
        const std::uint32_t p =
            px[static_cast<std::size_t>((iy * kIcon / inner) * kIcon + ix * kIcon / inner)];
        // A maskable icon is opaque: the drawing over the black square.
        argb = maskable && (p >> 24) < 128 ? 0xFF000000u : (maskable ? p | 0xFF000000u : p);
      }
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

#include "backends/common/png_writer.h"

#include <png.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "host/files.h"

namespace backends::common {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// A file being written under a temporary name: removed unless it was kept.
struct TempName {
  explicit TempName(const std::string& p) : path(p) {}
  const std::string& path;
  bool kept = false;
  TempName(const TempName&) = delete;
  TempName& operator=(const TempName&) = delete;
  ~TempName() {
    if (!kept) ::unlink(path.c_str());
  }
};

}  // namespace

std::vector<std::uint8_t> screen_rgb(const platform::Screen& screen) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(platform::kScreenPixels) * 3);
  std::size_t i = 0;
  for (const std::uint8_t index : screen.pixels) {
    const platform::Rgb& c = screen.palette[index];
    rgb[i++] = platform::widen_6_to_8(c.r);
    rgb[i++] = platform::widen_6_to_8(c.g);
    rgb[i++] = platform::widen_6_to_8(c.b);
  }
  return rgb;
}

host::Status write_png(const std::string& path, const platform::Screen& screen, const Region& region,
                       int zoom) {
  if (zoom < 1) zoom = 1;
  if (region.x < 0 || region.y < 0 || region.w < 1 || region.h < 1 ||
      region.x + region.w > platform::kScreenWidth || region.y + region.h > platform::kScreenHeight) {
    return host::failure("the region does not lie on the screen");
  }
  const auto width = static_cast<png_uint_32>(region.w * zoom);
  const auto height = static_cast<png_uint_32>(region.h * zoom);
  // Written to a name of its own in the same folder and renamed when whole: a run stopped halfway leaves no
  // half picture, and a symbolic link in the picture's place is replaced, not followed.
  if (const int refused = host::check_output(path); refused != 0)
    return host::failure(host::error_text(refused));
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return host::failure(std::strerror(errno));
  std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "wb"));
  if (!file) {
    const int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return host::failure(std::strerror(error));
  }
  TempName unfinished{temp};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    return host::failure("out of memory");
  }
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  // libpng reports its errors by a long jump back here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return host::failure("the PNG could not be written");
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const auto z = static_cast<std::size_t>(zoom);
  for (int y = 0; y < region.h; ++y) {
    for (int x = 0; x < region.w; ++x) {
      const platform::Rgb& c = screen.palette[screen.at(region.x + x, region.y + y)];
      for (std::size_t k = 0; k < z; ++k) {
        const std::size_t at = (static_cast<std::size_t>(x) * z + k) * 3;
        row[at] = platform::widen_6_to_8(c.r);
        row[at + 1] = platform::widen_6_to_8(c.g);
        row[at + 2] = platform::widen_6_to_8(c.b);
      }
    }
    for (int k = 0; k < zoom; ++k) png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file.get()) != 0 || std::ferror(file.get()) != 0)
    return host::failure(std::strerror(errno));
  // The file's permissions as a file made by fopen would have: mkstemp makes it for its owner only.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  if (std::fclose(file.release()) != 0) return host::failure(std::strerror(errno));
  if (::rename(temp.c_str(), path.c_str()) != 0) return host::failure(std::strerror(errno));
  unfinished.kept = true;
  return std::nullopt;
}

}  // namespace backends::common

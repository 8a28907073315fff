/*
 * Checks what a desktop user gets: the icon file against the pixels built into the program, the
 * desktop entry's lines, and an installation into a temporary directory that is then run from
 * there. The source and build locations come from macros set by the build. The last test starts
 * cmake and the installed program through the shell, so it needs a finished build and a POSIX
 * system.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/icon.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = AMOBA_SOURCE_DIR;

// The PNG's pixels as ARGB, or empty when it is no 8-bit RGBA picture of the icon's size.
std::vector<std::uint32_t> read_rgba(const fs::path& p) {
  std::FILE* f = std::fopen(p.c_str(), "rb");
  if (f == nullptr) return {};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<std::uint32_t> out;
  // libpng reports errors by jumping back here, so this must be set before the first read; a
  // damaged file then frees the structures, closes the file and gives an empty result.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return {};
  }
  png_init_io(png, f);
  png_read_info(png, info);
  const auto w = png_get_image_width(png, info);
  const auto h = png_get_image_height(png, info);
  // The loop below takes four bytes a pixel, which fits only this format. Any other picture leaves
  // the result empty.
  if (w == platform::kIconSize && h == platform::kIconSize && png_get_bit_depth(png, info) == 8 &&
      png_get_color_type(png, info) == PNG_COLOR_TYPE_RGBA) {
    std::vector<png_byte> row(w * 4);
    for (png_uint_32 y = 0; y < h; ++y) {
      png_read_row(png, row.data(), nullptr);
      for (png_uint_32 x = 0; x < w; ++x) {
        const png_byte* px = &row[x * 4];
        // The file holds R, G, B, A bytes; opaque red, 255 0 0 255, becomes 0xFFFF0000.
        out.push_back((std::uint32_t{px[3]} << 24) | (std::uint32_t{px[0]} << 16) |
                      (std::uint32_t{px[1]} << 8) | px[2]);
      }
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return out;
}

TEST(Packaging, IconFileIsTheWindowsIcon) {
  // packaging/amoba.png is made by tools/make_icon from the same drawing; remake it when the drawing changes.
  const auto file = read_rgba(kSource / "packaging" / "amoba.png");
  // Must stop the test on a mismatch, as std::equal below reads as many icon pixels as the file
  // has. An unreadable file gives size 0 and fails here.
  ASSERT_EQ(file.size(), platform::icon_pixels().size());
  EXPECT_TRUE(std::equal(file.begin(), file.end(), platform::icon_pixels().begin()));
}

TEST(Packaging, DesktopEntryStartsTheProgramWithItsIcon) {
  std::ifstream in(kSource / "packaging" / "amoba.desktop");
  ASSERT_TRUE(in);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
  // The newlines at both ends make each match a whole line. The name is split before "ba" because
  // b and a are hex digits and would be read as part of the \x91 escape.
  for (const char* line :
       {"\nType=Application\n",
        "\nName=Dirmeg\xC3\xB3s am\xC5\x91"
        "ba\n",
        "\nExec=amoba\n", "\nIcon=amoba\n", "\nTerminal=false\n", "\nCategories=Game;BoardGame;\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

TEST(Packaging, InstallPutsEverythingWhereADesktopLooks) {
  // The process id keeps test runs going on at the same time apart; leftovers under the same name
  // are removed first, or old files could pass for installed ones.
  const fs::path prefix = fs::temp_directory_path() / ("amoba-install-test-" + std::to_string(getpid()));
  fs::remove_all(prefix);
  // The program lies at the top of the build tree.
  const fs::path build = fs::path(AMOBA_BINARY).parent_path();
  const std::string cmd =
      "cmake --install '" + build.string() + "' --prefix '" + prefix.string() + "' > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  EXPECT_TRUE(fs::exists(prefix / "bin" / "amoba"));
  EXPECT_TRUE(fs::exists(prefix / "share" / "applications" / "amoba.desktop"));
  EXPECT_TRUE(fs::exists(prefix / "share" / "icons" / "hicolor" / "64x64" / "apps" / "amoba.png"));
  EXPECT_TRUE(fs::is_directory(prefix / "share" / "amoba"));
  for (const auto& entry : fs::directory_iterator(kSource / "data")) {
    if (entry.path().filename().string().front() == '.') continue;
    EXPECT_TRUE(fs::exists(prefix / "share" / "amoba" / entry.path().filename())) << entry.path().filename();
  }
  // The installed program finds its data where a desktop's data directories lead, started from elsewhere.
  {
    // The inner block closes the file, so the script is fully written before the program reads it.
    std::ofstream script(prefix / "quit.txt");
    script << "at 1000 key esc\nat 2000 key esc\n";
  }
  // Starting in / with HOME and the XDG variables redirected keeps the source tree's and the
  // user's own data out of reach, so the data must come from the new prefix.
  const std::string run = "cd / && env -u XDG_DATA_HOME XDG_DATA_DIRS='" + (prefix / "share").string() +
                          "' HOME='" + prefix.string() + "' '" + (prefix / "bin" / "amoba").string() +
                          "' --headless --script '" + (prefix / "quit.txt").string() + "' > '" +
                          (prefix / "out.txt").string() + "' 2>&1";
  EXPECT_EQ(std::system(run.c_str()), 0) << run;
  std::ifstream out(prefix / "out.txt");
  std::stringstream text;
  text << out.rdbuf();
  EXPECT_NE(text.str().find("K\xC3\xB6sz\xC3\xB6n\xC3\xB6m"), std::string::npos) << text.str();
  fs::remove_all(prefix);
}

}  // namespace

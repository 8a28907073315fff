/*
 * Builds a complete data set from plain coloured rectangles: the screens are drawn in memory,
 * packed with the program's own picture packer and written to a temporary directory that lives as
 * long as the FixtureData object. Each area has a colour of its own, so a test can tell from a
 * pixel which picture or piece it came from. The options leave files out or shrink the pictures,
 * and write() can replace a file afterwards.
 */
#include "support/fixture_data.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <span>

#include "assets/picture.h"
#include "layout/geometry.h"

namespace flow_test {
namespace {

using Screen = std::array<std::uint8_t, platform::kScreenPixels>;

// Both corners are included and nothing is clipped, so the rectangle must lie within the screen.
void fill(Screen& s, int x1, int y1, int x2, int y2, std::uint8_t c) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) s[static_cast<std::size_t>(y * platform::kScreenWidth + x)] = c;
  }
}

// An image in the put-image layout filled with one colour and a one-pixel border of colour + 1.
std::vector<std::uint8_t> image(int w, int h, std::uint8_t c) {
  std::vector<std::uint8_t> img(static_cast<std::size_t>(4 + w * h));
  // The header holds width - 1 and height - 1, low byte first: a 40 by 20 image starts 39, 0, 19,
  // 0 and takes 4 + 800 bytes.
  img[0] = static_cast<std::uint8_t>((w - 1) & 0xFF);
  img[1] = static_cast<std::uint8_t>((w - 1) >> 8);
  img[2] = static_cast<std::uint8_t>((h - 1) & 0xFF);
  img[3] = static_cast<std::uint8_t>((h - 1) >> 8);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      img[static_cast<std::size_t>(4 + y * w + x)] = border ? static_cast<std::uint8_t>(c + 1) : c;
    }
  }
  return img;
}

std::vector<std::uint8_t> packed(const Screen& s) {
  return assets::pack_picture(std::span<const std::uint8_t, platform::kScreenPixels>(s));
}

}  // namespace

platform::Rgb fixture_palette(int index) {
  // Each component stays within 0..63; index 70 gives red 6, green 357 % 64 = 37 and blue 63 - 6 =
  // 57.
  return platform::Rgb{static_cast<std::uint8_t>(index % 64), static_cast<std::uint8_t>((index * 5 + 7) % 64),
                       static_cast<std::uint8_t>((63 - index % 64))};
}

Screen fixture_menu_screen() {
  Screen s{};
  s.fill(colour::kMenu);
  // The four menu lines in their bands, each with a stripe of its own colour.
  fill(s, 100, 62, 220, 83, 41);
  fill(s, 100, 88, 220, 110, 42);
  fill(s, 100, 115, 220, 137, 43);
  fill(s, 100, 142, 220, 163, 44);
  // The pieces and the empty cell where the menu captures them, each piece with a middle of its own.
  const auto piece = [&](const layout::Corners& r, std::uint8_t c, std::uint8_t middle) {
    fill(s, r.x1, r.y1, r.x2, r.y2, c);
    // A middle of 0 means none, which keeps the empty cell in one colour; the others keep a rim
    // four pixels wide.
    if (middle != 0) fill(s, r.x1 + 4, r.y1 + 4, r.x2 - 4, r.y2 - 4, middle);
  };
  piece(layout::kPlayerPiece, colour::kPlayerPiece, colour::kPlayerPiece + 1);
  piece(layout::kComputerPiece, colour::kComputerPiece, colour::kComputerPiece + 1);
  piece(layout::kEmptyCell, colour::kEmptyCell, 0);
  return s;
}

Screen fixture_board_screen() {
  Screen s{};
  fill(s, 11, 35, 136, 193, colour::kBoard);
  // Cells are 18 pixels wide at a step of 18, so columns touch, but 19 high at a step of 20, so
  // the board's colour shows only as one-pixel lines between rows. The last cell ends at 136, 193,
  // the corner of the board.
  for (int c = 0; c < 7; ++c) {
    for (int r = 0; r < 8; ++r)
      fill(s, 11 + 18 * c, 35 + 20 * r, 28 + 18 * c, 53 + 20 * r, colour::kEmptyCell);
  }
  return s;
}

std::filesystem::path make_temp_dir(const std::string& tag) {
  // mkdtemp() replaces the six X's in place, so `templ` then holds the name of the directory made.
  std::string templ = (std::filesystem::temp_directory_path() / ("amoba-" + tag + "-XXXXXX")).string();
  if (mkdtemp(templ.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary directory";
  return templ;
}

FixtureData::FixtureData(const FixtureOptions& options) : dir_(make_temp_dir("data")) {
  std::vector<std::uint8_t> palette;
  for (int i = 0; i < 256; ++i) {
    const platform::Rgb c = fixture_palette(i);
    palette.insert(palette.end(), {c.r, c.g, c.b});
  }
  write("dirmegos.col", palette);
  if (options.tiny_pictures) {
    const std::vector<std::uint8_t> one_pixel = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, colour::kMenu};
    for (const char* name : {"fokep.tom", "menu.tom", "tabla.tom"}) write(name, one_pixel);
  } else {
    Screen opening{};
    opening.fill(colour::kOpening);
    write("fokep.tom", packed(opening));
    write("menu.tom", packed(fixture_menu_screen()));
    write("tabla.tom", packed(fixture_board_screen()));
  }
  if (options.result_pictures) {
    std::vector<std::uint8_t> results;
    for (const auto& [w, h, c] :
         {std::array<int, 3>{40, 20, colour::kPlayerWon}, std::array<int, 3>{36, 18, colour::kComputerWon},
          std::array<int, 3>{44, 22, colour::kDraw}}) {
      std::vector<std::uint8_t> record = image(w, h, static_cast<std::uint8_t>(c));
      // Records have a fixed size, so the second image starts at byte 10240 and the third at
      // 20480; the largest needs only 4 + 44 * 22 = 972 bytes, and the rest is zeros.
      record.resize(10240, 0);
      results.insert(results.end(), record.begin(), record.end());
    }
    write("nyert.sc", results);
  }
  if (options.description) write("ismer.doc", *options.description);
}

FixtureData::~FixtureData() {
  // With an error code remove_all() reports failure without throwing, which a destructor must not
  // do.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void FixtureData::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write the fixture file " << name;
}

void FixtureData::write(const std::string& name, const std::string& bytes) const {
  write(name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace flow_test

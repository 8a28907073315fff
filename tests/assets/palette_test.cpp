/*
 * Checks how PALETTABE turns the 768 bytes of dirmegos.col into the machine's 256 palette entries.
 * Each test that needs arguments or a file sets them up first, calls PALETTABE, then reads the
 * result back from the screen's palette. A first argument of exactly "m" selects grey. A missing
 * file ends the program, while a short one does not.
 */
#include "assets/palette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/crt.h"
#include "platform/machine.h"
#include "support/data_files.h"

namespace {

using platform::Rgb;
using testing_support::Bytes;
using testing_support::run_to_exit;

class Palette : public testing_support::DataDirTest {
 protected:
  void start_with(std::vector<std::string> args) {
    // The program name goes in front, so a test's own arguments start at index 1.
    args.insert(args.begin(), "amoba");
    m().arguments = std::move(args);
  }
  Rgb entry(int i) const { return platform::machine().screen.palette[static_cast<std::size_t>(i)]; }
};
using PaletteDeathTest = Palette;

// Entry i of the file holds the colour (i % 64, (i / 4) % 64, (255 - i) % 64).
Bytes palette_file(std::size_t length = 768) {
  // length must be at least 768: the loop's last write is to byte 3 * 255 + 2 = 767.
  Bytes b(length, 0);
  for (std::size_t i = 0; i < 256; ++i) {
    b[3 * i] = static_cast<std::uint8_t>(i % 64);
    b[3 * i + 1] = static_cast<std::uint8_t>((i / 4) % 64);
    b[3 * i + 2] = static_cast<std::uint8_t>((255 - i) % 64);
  }
  for (std::size_t i = 768; i < length; ++i) b[i] = 0x2A;
  return b;
}

TEST_F(Palette, SetsTheFilesColoursWithoutTheGreyArgument) {
  // Near misses of "m": other case, a prefix, a doubled letter, a trailing space, or "m" only in
  // second place.
  const std::vector<std::vector<std::string>> not_grey = {{},     {"M"},  {"-m"},    {"/m"},
                                                          {"mm"}, {"m "}, {"x", "m"}};
  for (const auto& args : not_grey) {
    start_with(args);
    dir.write("dirmegos.col", palette_file(768 + 100));  // the extra bytes are ignored
    // No entry of the file is (1, 1, 1), so colours left by the previous pass cannot satisfy the
    // check.
    m().screen.palette.fill(Rgb{1, 1, 1});
    assets::PALETTABE(unit);
    for (int i = 0; i < 256; ++i) {
      ASSERT_EQ(entry(i), (Rgb{static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>((i / 4) % 64),
                               static_cast<std::uint8_t>((255 - i) % 64)}))
          << "entry " << i << " with " << args.size() << " arguments";
    }
  }
}

TEST_F(Palette, GreyModeWeighsTheComponents) {
  struct Grey {
    Rgb in;
    std::uint8_t out;
  };
  // The greys fit weights of 0.30, 0.59 and 0.11: {10, 20, 30} gives 3 + 11.8 + 3.3 = 18.1, so 18.
  const Grey table[] = {
      {{63, 63, 63}, 63}, {{63, 0, 0}, 19},   {{0, 63, 0}, 37},
      {{0, 0, 63}, 7},    {{10, 20, 30}, 18}, {{0, 0, 50}, 6},  // 5.5 exactly rounds up
      {{0, 0, 0}, 0},
  };
  Bytes file(768, 0);
  for (std::size_t i = 0; i < std::size(table); ++i) {
    file[3 * i] = table[i].in.r;
    file[3 * i + 1] = table[i].in.g;
    file[3 * i + 2] = table[i].in.b;
  }
  dir.write("dirmegos.col", file);
  for (const auto& args : std::vector<std::vector<std::string>>{{"m"}, {"m", "x"}}) {
    start_with(args);
    assets::PALETTABE(unit);
    for (std::size_t i = 0; i < std::size(table); ++i) {
      const std::uint8_t g = table[i].out;
      EXPECT_EQ(entry(static_cast<int>(i)), (Rgb{g, g, g})) << "entry " << i;
    }
  }
}

TEST_F(PaletteDeathTest, MissingPaletteEndsTheProgramAfterItsReads) {
  // The end comes at the closing FASTCLOSE: the 768 reads have set every entry (to 0) before it.
  const auto run = [this] {
    // A non-zero start shows that the zeros found later were written by the call.
    m().screen.palette.fill(Rgb{5, 5, 5});
    try {
      assets::PALETTABE(unit);
    } catch (const host::ProgramExit&) {
      for (const Rgb& c : m().screen.palette) {
        // A code other than kDataFile makes EXPECT_EXIT fail if an entry was left unset.
        if (c != Rgb{0, 0, 0}) ::_exit(99);
      }
      throw;
    }
  };
  EXPECT_EXIT(run_to_exit(run), ::testing::ExitedWithCode(host::exit_code::kDataFile),
              "^amoba: cannot open " + dir.file("dirmegos.col") + ": No such file or directory\n$");
}

TEST_F(Palette, ShortFileRaisesNoError) {
  // Four bytes fill entry 0 and only the red of entry 1.
  dir.write("dirmegos.col", {10, 20, 30, 40});
  assets::PALETTABE(unit);
  EXPECT_EQ(entry(0), (Rgb{10, 20, 30}));
  EXPECT_EQ(entry(1).r, 40);
}

}  // namespace

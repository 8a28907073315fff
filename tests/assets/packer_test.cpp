#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "assets/picture.h"

namespace {

using Pixels = std::array<std::uint8_t, platform::kScreenPixels>;

std::vector<std::uint8_t> pack(const Pixels& screen) {
  return assets::pack_picture(screen);
}

Pixels unpack(const std::vector<std::uint8_t>& file, std::uint8_t background) {
  Pixels out;
  out.fill(background);
  assets::decode_picture(file, out);
  return out;
}

// Screens whose runs of equal colours have random lengths, some far longer than 255.
Pixels runs_screen(std::uint32_t seed, int colours, int longest_run) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> colour(0, colours - 1);
  std::uniform_int_distribution<int> length(1, longest_run);
  Pixels s{};
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<std::uint8_t>(colour(gen));
    for (int k = length(gen); k > 0 && i < s.size(); --k) s[i++] = c;
  }
  return s;
}

TEST(Packer, RoundTripGivesTheScreenBack) {
  const std::vector<Pixels> screens = {
      runs_screen(1, 256, 3),    // mostly single pixels
      runs_screen(2, 4, 600),    // long runs of few colours
      runs_screen(3, 2, 64000),  // a few huge runs
      runs_screen(4, 256, 300),
  };
  for (const Pixels& s : screens) {
    const auto file = pack(s);
    // Decoded over a screen of another colour, so no pixel can be right by chance of the background.
    EXPECT_EQ(unpack(file, 0xA5), s);
    EXPECT_EQ(unpack(file, 0x00), s);
  }
}

TEST(Packer, OneColourScreenIsRunsOfAtMost255) {
  Pixels s;
  s.fill(7);
  const auto file = pack(s);
  // 64 000 = 250 runs of 255 and one of 250.
  ASSERT_EQ(file.size(), 14u + 2u * 251u);
  for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(file[i], 0) << "header byte " << i;
  EXPECT_EQ(file[13], 7);
  for (std::size_t item = 0; item < 250; ++item) {
    EXPECT_EQ(file[14 + 2 * item], 7);
    EXPECT_EQ(file[15 + 2 * item], 255);
  }
  EXPECT_EQ(file[14 + 2 * 250], 7);
  EXPECT_EQ(file[15 + 2 * 250], 250);
}

TEST(Packer, ChoosesTheEscapeThatGivesTheSmallestFile) {
  // Colour 9 in runs of 10, colour 3 in runs of 3: escaping 9 saves 8 bytes a run, escaping 3 saves 1.
  Pixels s;
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = (i % 13) < 10 ? 9 : 3;
  auto file = pack(s);
  EXPECT_EQ(file[13], 9);
  // 64 000 = 4923 * 13 + 1: 4923 runs of 9 and 4923 of 3, then one more pixel of 9.
  EXPECT_EQ(file.size(), 14u + 2u * 4924u + 3u * 4923u);

  // A colour missing from the screen costs nothing: the file is the pixels verbatim.
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::uint8_t>(i % 255);
  file = pack(s);
  EXPECT_EQ(file[13], 255);
  ASSERT_EQ(file.size(), 14u + 64000u);
  EXPECT_TRUE(std::equal(s.begin(), s.end(), file.begin() + 14));
}

TEST(Packer, EveryColourPresentStillRoundTrips) {
  // Each colour 250 times as single pixels: any escape costs one byte a pixel of it more.
  Pixels s;
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::uint8_t>(i % 256);
  const auto file = pack(s);
  EXPECT_EQ(file.size(), 14u + 64000u + 250u);
  EXPECT_EQ(unpack(file, 1), s);
}

}  // namespace

#include "assets/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>

#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/trace_writer.h"
#include "support/data_files.h"

namespace {

using testing_support::Bytes;
using testing_support::run_to_exit;

constexpr std::size_t kPixels = platform::kScreenPixels;
constexpr std::uint8_t kBackground = 0xB7;

// A packed file: 13 header bytes, the escape value, the stream.
Bytes packed(std::uint8_t escape, const Bytes& stream, std::uint8_t header_fill = 0) {
  Bytes f(13, header_fill);
  f.push_back(escape);
  f.insert(f.end(), stream.begin(), stream.end());
  return f;
}

Bytes verbatim(std::size_t n, std::uint8_t first) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(first + i % 7);
  return b;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A screen with guard bytes on both sides, so a write outside its 64 000 pixels shows.
class GuardedScreen {
 public:
  GuardedScreen() { memory_.fill(kBackground); }
  std::span<std::uint8_t, kPixels> pixels() {
    return std::span<std::uint8_t, kPixels>(memory_.data() + kGuard, kPixels);
  }
  std::uint8_t at(std::size_t p) const { return memory_[kGuard + p]; }
  bool guards_intact() const {
    const auto untouched = [](std::uint8_t b) { return b == kBackground; };
    return std::all_of(memory_.begin(), memory_.begin() + kGuard, untouched) &&
           std::all_of(memory_.end() - kGuard, memory_.end(), untouched);
  }
  // One past the last position that no longer holds the background.
  std::size_t changed_up_to() const {
    std::size_t last = 0;
    for (std::size_t p = 0; p < kPixels; ++p)
      if (at(p) != kBackground) last = p + 1;
    return last;
  }

 private:
  static constexpr std::size_t kGuard = 4096;
  std::array<std::uint8_t, kPixels + 2 * kGuard> memory_{};
};

struct DecodeCase {
  const char* name;
  Bytes file;
  // The expected pixels from position 0; every later one keeps the background.
  Bytes expected;
  friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<DecodeCase> decode_cases() {
  constexpr std::uint8_t E = 200;
  return {
      {"EscapeOneIsOnePixel", packed(E, {E, 1}), {E}},
      {"EscapeWith255IsARunOf255", packed(E, {E, 255}), Bytes(255, E)},
      {"RunsAndSinglePixelsMix", packed(E, {5, E, 3, 6, E, 1, 7}), {5, E, E, E, 6, E, 7}},
      // The loop ends right after the item holding the file's last byte.
      {"LastItemARun", packed(E, {1, 2, E, 5}), {1, 2, E, E, E, E, E}},
      // A run from x = 300 with n = 50 ends at x = 29 of the next row.
      {"RunAcrossRowEnd", packed(E, verbatim(300, 1) + Bytes{E, 50}), verbatim(300, 1) + Bytes(50, E)},
      // Header bytes may hold anything, even the escape value.
      {"HeaderIgnored", packed(E, {9, E, 2}, E), {9, E, E}},
      // Malformed: a count of 0 gives the one pixel E stands for.
      {"CountZero", packed(E, {4, E, 0, 8}), {4, E, 8}},
      // The file ends right after an escape byte: the missing count gives the one pixel.
      {"EndsAfterEscape", packed(E, {3, E}), {3, E}},
      // The file ends inside its header: the bytes past the end read as 0, so one pixel of colour 0.
      {"EmptyFile", {}, {0}},
      {"EndsInHeader", Bytes(5, 9), {0}},
      {"HeaderOnly", packed(E, {}), {0}},
  };
}

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, WritesExactlyTheItemsPixels) {
  const DecodeCase& c = GetParam();
  GuardedScreen s;
  assets::decode_picture(c.file, s.pixels());
  for (std::size_t p = 0; p < c.expected.size(); ++p) ASSERT_EQ(s.at(p), c.expected[p]) << "pixel " << p;
  // Whatever the expected pixels are, nothing after them changes.
  EXPECT_LE(s.changed_up_to(), c.expected.size());
  EXPECT_TRUE(s.guards_intact());
}

INSTANTIATE_TEST_SUITE_P(Cases, Decode, ::testing::ValuesIn(decode_cases()),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(DecodePicture, FullVerbatimStreamFillsTheScreenRowByRow) {
  // Escape 255 never occurs among bytes 0..254.
  Bytes stream(kPixels);
  for (std::size_t i = 0; i < kPixels; ++i) stream[i] = static_cast<std::uint8_t>((i * 7 + i / 320) % 255);
  GuardedScreen s;
  assets::decode_picture(packed(255, stream), s.pixels());
  EXPECT_TRUE(std::equal(stream.begin(), stream.end(), s.pixels().begin()));
  EXPECT_TRUE(s.guards_intact());
}

TEST(DecodePicture, PixelsBeyondTheScreenAreDropped) {
  constexpr std::uint8_t E = 3;
  const Bytes base = verbatim(kPixels - 10, 10);
  const std::vector<Bytes> streams = {
      base + verbatim(5000, 20),                        // single pixels past the end
      base + Bytes{E, 255} + Bytes{E, 255},             // a run across the end, then one wholly beyond
      base + Bytes(300 * 2, 0) + verbatim(70000, 100),  // runs of 0-count and many more pixels
  };
  for (const Bytes& stream : streams) {
    GuardedScreen s;
    assets::decode_picture(packed(E, stream), s.pixels());
    EXPECT_TRUE(std::equal(base.begin(), base.end(), s.pixels().begin()));
    EXPECT_TRUE(s.guards_intact());
  }
  // More than 65 536 pixels: the position never wraps back to the top of the screen.
  GuardedScreen s;
  Bytes stream = verbatim(kPixels, 10);
  for (int k = 0; k < 100; ++k) stream.insert(stream.end(), {E, 255});
  stream.push_back(99);
  assets::decode_picture(packed(E, stream), s.pixels());
  EXPECT_EQ(s.at(0), 10);
  EXPECT_TRUE(s.guards_intact());
}

class PictureLoad : public testing_support::DataDirTest {};
using PictureLoadDeathTest = PictureLoad;

TEST_F(PictureLoad, ShortPictureLeavesTheRestOfTheScreen) {
  auto& px = m().screen.pixels;
  for (std::size_t i = 0; i < kPixels; ++i) px[i] = static_cast<std::uint8_t>(i % 13);
  const Bytes before(px.begin(), px.end());
  dir.write("tabla.tom", packed(200, {1, 2, 200, 4}));
  const auto generation = m().screen.generation;
  assets::KBE(unit, "tabla.tom");
  EXPECT_EQ(px[0], 1);
  EXPECT_EQ(px[1], 2);
  for (std::size_t i = 2; i < 6; ++i) EXPECT_EQ(px[i], 200);
  EXPECT_TRUE(std::equal(px.begin() + 6, px.end(), before.begin() + 6));
  EXPECT_GT(m().screen.generation, generation);
}

TEST_F(PictureLoad, DecodesFromTheFileAsFromMemory) {
  // Files around the reader's block boundaries, well formed and not, all decode as the in-memory decoder
  // does: the reader's end of file is the memory's.
  std::vector<Bytes> files;
  for (std::size_t n : {0u, 1u, 13u, 14u, 15u, 511u, 512u, 513u, 1023u, 1024u, 1025u, 64014u, 70000u}) {
    Bytes f(n);
    for (std::size_t i = 0; i < n; ++i)
      f[i] = static_cast<std::uint8_t>((i * 31 + 7) % 23);  // varied bytes, some equal to the escape value
    files.push_back(f);
  }
  for (const Bytes& f : files) {
    m().screen.pixels.fill(kBackground);
    dir.write("menu.tom", f);
    assets::KBE(unit, "menu.tom");
    GuardedScreen s;
    assets::decode_picture(f, s.pixels());
    EXPECT_TRUE(std::equal(m().screen.pixels.begin(), m().screen.pixels.end(), s.pixels().begin()))
        << "file of " << f.size() << " bytes";
  }
}

TEST_F(PictureLoad, TracesThePictureShown) {
  std::ostringstream out;
  platform::Trace trace(out);
  m().trace = &trace;
  dir.write("fokep.tom", packed(0, {0, 3}));
  assets::KBE(unit, "fokep.tom");
  m().trace = nullptr;
  EXPECT_NE(out.str().find(R"("ev":"picture")"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find(R"("name":"fokep.tom")"), std::string::npos) << out.str();
}

TEST_F(PictureLoadDeathTest, MissingPictureEndsTheProgramNamingIt) {
  EXPECT_EXIT(run_to_exit([&] { assets::KBE(unit, "fokep.tom"); }),
              ::testing::ExitedWithCode(host::exit_code::kDataFile),
              "^amoba: cannot open " + dir.file("fokep.tom") + ": No such file or directory\n$");
}

}  // namespace

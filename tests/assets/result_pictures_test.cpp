#include "assets/result_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <string>

#include "assets/picture.h"
#include "backends/headless/headless_backend.h"
#include "layout/geometry.h"
#include "platform/crt.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "screen/mouse.h"
#include "support/data_files.h"

namespace {

using session::ScriptEvent;
using testing_support::Bytes;
using testing_support::run_to_exit;
using Pixels = std::array<std::uint8_t, platform::kScreenPixels>;

// One record: width - 1 and height - 1 as little-endian words, then pixels of `fill`, the rest zeros.
Bytes record(int w, int h, std::uint8_t fill) {
  Bytes r(10240, 0);
  r[0] = static_cast<std::uint8_t>((w - 1) & 0xFF);
  r[1] = static_cast<std::uint8_t>((w - 1) >> 8);
  r[2] = static_cast<std::uint8_t>((h - 1) & 0xFF);
  r[3] = static_cast<std::uint8_t>((h - 1) >> 8);
  const std::size_t n = std::min(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), r.size() - 4);
  std::fill_n(r.begin() + 4, n, fill);
  return r;
}

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes good_file() {
  return join({record(36, 20, 1), record(26, 12, 2), record(36, 8, 3)});
}

ScriptEvent key_at(platform::Micros at, std::uint8_t ch) {
  ScriptEvent ev;
  ev.at = at;
  ev.input.kind = platform::InputEvent::Kind::key;
  ev.input.key = platform::KeyStroke{ch, 0};
  return ev;
}

class ResultPictures : public testing_support::DataDirTest {
 protected:
  void SetUp() override {
    DataDirTest::SetUp();
    // The opening picture: a few pixels of colour 77.
    Bytes fokep(17, 0);  // 13 header bytes, the escape value 0, then three pixels
    std::fill(fokep.begin() + 14, fokep.end(), std::uint8_t{77});
    dir.write("fokep.tom", fokep);
    pictures.NY.fill(0xEE);
    pictures.NYT.fill(0xEE);
    pictures.DN.fill(0xEE);
  }

  // The opening screen as the main program shows it: the picture and the records, then the wait for a key
  // or the left button.
  void opening() {
    assets::BEJ(unit, pictures);
    screen::wait_for_key_or_button(mouse);
  }

  assets::ResultPictures pictures;
  screen::MouseState mouse;

  static bool holds(const assets::FEL& picture, const Bytes& file, std::size_t offset) {
    return std::equal(picture.begin(), picture.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
  }
};
using ResultPicturesDeathTest = ResultPictures;

TEST_F(ResultPictures, LoadsThreeRecordsAndLeavesTheKeyWaiting) {
  for (const std::size_t extra : {0u, 1u, 5000u}) {
    Bytes file = good_file();
    file.resize(file.size() + extra, 0x55);  // bytes after the third record are never read
    dir.write("nyert.sc", file);
    restart();
    backend.script().add(key_at(1'000'000 * (1 + platform::Micros(extra)), 'j'));
    opening();
    EXPECT_TRUE(holds(pictures.NY, file, 0));
    EXPECT_TRUE(holds(pictures.NYT, file, 10240));
    EXPECT_TRUE(holds(pictures.DN, file, 20480));
    EXPECT_EQ(m().screen.pixels[1], 77);  // the opening picture is on the screen
    ASSERT_TRUE(platform::KEYPRESSED());
    EXPECT_EQ(platform::READKEY(), 'j');
  }
}

TEST_F(ResultPictures, LeftButtonEndsTheWait) {
  dir.write("nyert.sc", good_file());
  ScriptEvent ev;
  ev.at = 2'000'000;
  ev.input.kind = platform::InputEvent::Kind::button_down;
  backend.script().add(ev);
  opening();
  EXPECT_FALSE(platform::KEYPRESSED());
}

TEST_F(ResultPictures, WaitsForInput) {
  dir.write("nyert.sc", good_file());
  EXPECT_THROW(opening(), host::Stall);
}

TEST_F(ResultPictures, PicturesThatFillTheirRecordOrTheScreenWidthLoad) {
  // 12 x 853 = 10 236 pixels, the most a record holds; rows below the screen are cut off when drawn.
  // 178 = 320 - 142 and 173 = 320 - 147 are the widest pictures that fit at their places.
  dir.write("nyert.sc", join({record(12, 853, 1), record(173, 59, 2), record(178, 57, 3)}));
  backend.script().add(key_at(1000, 'x'));
  opening();
  EXPECT_EQ(pictures.NY[2], (853 - 1) & 0xFF);
  EXPECT_EQ(pictures.DN[0], 177);
}

// A record whose pixels count 1, 2, ... 250, 1, 2, ... after its size words, all 10 236 of them, so that
// each pixel on the screen tells where in the record it came from.
Bytes patterned_record(int w, int h) {
  Bytes r = record(w, h, 0);
  for (std::size_t i = 4; i < r.size(); ++i) r[i] = static_cast<std::uint8_t>(1 + (i - 4) % 250);
  return r;
}

// What a put-image of the record at `at` shows on a black screen, worked out pixel by pixel: each of the
// record's pixels that the size words ask for goes where they put it, if that is on the screen.
Pixels expected_drawing(const Bytes& rec, layout::Point at) {
  Pixels screen{};
  const std::int64_t w = (rec[0] | (rec[1] << 8)) + 1;
  const std::int64_t h = (rec[2] | (rec[3] << 8)) + 1;
  const std::int64_t held = static_cast<std::int64_t>(rec.size()) - 4;
  for (std::int64_t i = 0; i < std::min(w * h, held); ++i) {
    const std::int64_t x = at.x + i % w;
    const std::int64_t y = at.y + i / w;
    if (x < platform::kScreenWidth && y < platform::kScreenHeight) {
      screen[static_cast<std::size_t>(y * platform::kScreenWidth + x)] = rec[static_cast<std::size_t>(4 + i)];
    }
  }
  return screen;
}

int drawn_pixels(const platform::Screen& s) {
  return static_cast<int>(
      std::count_if(s.pixels.begin(), s.pixels.end(), [](std::uint8_t p) { return p != 0; }));
}

struct OversizedCase {
  const char* name;
  int slot;  // 0 the player's win, 1 the computer's, 2 the draw
  int w;
  int h;
  int drawn;  // pixels on the screen
  friend void PrintTo(const OversizedCase& c, std::ostream* os) { *os << c.name; }
};

// At (142, 110) and (142, 118) a row shows 178 pixels, at (147, 116) 173; 10 236 pixels follow the size
// words.
const OversizedCase kOversizedCases[] = {
    {"PlayerWonOnePixelTooWide", 0, 179, 20, 178 * 20},
    {"ComputerWonOnePixelTooWide", 1, 174, 20, 173 * 20},
    {"DrawOnePixelTooWide", 2, 179, 8, 178 * 8},
    // 60 rows of 170 are 10 200 pixels: the 61st row has only its first 36 in the record.
    {"OneRowTooMany", 0, 170, 61, 60 * 170 + 36},
    // 57 rows of 179 are 10 203 pixels: 33 of the 58th; every row cut at the screen's edge.
    {"OneRowTooManyAndOnePixelTooWide", 2, 179, 58, 57 * 178 + 33},
    // 853 rows of 12 fill the record exactly; of 854 only the 90 rows above the screen's bottom show.
    {"NarrowOneRowTooManyAndTallerThanTheScreen", 0, 12, 854, 90 * 12},
    // One row of 65 536 pixels asked for: the record holds 10 236 of it, the screen shows 178.
    {"HugeWidthAndHeight", 0, 65536, 65536, 178},
    {"HugeHeight", 1, 170, 65536, 60 * 170 + 36},
    // 10 rows of 1 000 and 236 pixels of the 11th, each row cut after 178.
    {"ThousandByThousand", 2, 1000, 1000, 11 * 178},
};

class OversizedPicture : public ResultPictures, public ::testing::WithParamInterface<OversizedCase> {};

TEST_P(OversizedPicture, LoadsAndDrawsOnlyWhatItsRecordHoldsCutAtTheScreensEdge) {
  const OversizedCase& c = GetParam();
  Bytes records[] = {record(36, 20, 1), record(26, 12, 2), record(36, 8, 3)};
  records[c.slot] = patterned_record(c.w, c.h);
  const Bytes file = join({records[0], records[1], records[2]});
  dir.write("nyert.sc", file);
  backend.script().add(key_at(1000, 'x'));
  opening();  // the file loads and the opening screen waits for its key as always
  ASSERT_TRUE(platform::KEYPRESSED());
  const assets::FEL* loaded[] = {&pictures.NY, &pictures.NYT, &pictures.DN};
  const layout::Point places[] = {layout::kPlayerWonPicture, layout::kComputerWonPicture,
                                  layout::kDrawPicture};
  ASSERT_TRUE(holds(*loaded[c.slot], file, 10240 * static_cast<std::size_t>(c.slot)));
  const layout::Point at = places[c.slot];
  const Pixels expected = expected_drawing(records[c.slot], at);

  // From a buffer of exactly the record's 10 240 bytes, so that the sanitizer build sees any read past it.
  const auto exact = std::make_unique<std::uint8_t[]>(10240);
  std::copy(loaded[c.slot]->begin(), loaded[c.slot]->end(), exact.get());
  platform::CLEARDEVICE();
  platform::PUTIMAGE(at.x, at.y, std::span<const std::uint8_t>(exact.get(), 10240), platform::NORMALPUT);
  EXPECT_EQ(drawn_pixels(m().screen), c.drawn);
  EXPECT_TRUE(m().screen.pixels == expected);

  // From a record followed by bytes of colour 255, which no pixel of the record has: none reaches the screen.
  Bytes padded(loaded[c.slot]->begin(), loaded[c.slot]->end());
  padded.resize(2 * 10240, 255);
  platform::CLEARDEVICE();
  platform::PUTIMAGE(at.x, at.y, std::span<const std::uint8_t>(padded.data(), 10240), platform::NORMALPUT);
  EXPECT_EQ(std::count(m().screen.pixels.begin(), m().screen.pixels.end(), 255), 0);
  EXPECT_TRUE(m().screen.pixels == expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OversizedPicture, ::testing::ValuesIn(kOversizedCases),
                         [](const auto& i) { return std::string(i.param.name); });

struct FailureCase {
  const char* name;
  Bytes file;
  bool present;
  int code;
  const char* line;
  const char* detail;  // the line on standard error after the file's path
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

constexpr const char* kShortAt0 =
    "the result pictures file ends inside its record at byte 0: it holds three records of 10240 bytes, 30720 "
    "in all";
constexpr const char* kShortAt20480 =
    "the result pictures file ends inside its record at byte 20480: it holds three records of 10240 bytes, "
    "30720 in all";

std::vector<FailureCase> failure_cases() {
  const Bytes good = good_file();
  return {
      {"Missing",
       {},
       false,
       2,
       "Runtime error 002 at nyert.sc:0.",
       "cannot open the result pictures file: No such file or directory"},
      {"Empty", {}, true, 100, "Runtime error 100 at nyert.sc:0.", kShortAt0},
      {"ShortFirstRecord", Bytes(good.begin(), good.begin() + 10000), true, 100,
       "Runtime error 100 at nyert.sc:0.", kShortAt0},
      {"OneByteShort", Bytes(good.begin(), good.end() - 1), true, 100, "Runtime error 100 at nyert.sc:20480.",
       kShortAt20480},
      {"OversizedPicturesThenAShortRecord",
       join({record(65536, 65536, 1), record(174, 10, 2), Bytes(good.begin() + 20480, good.end() - 1)}), true,
       100, "Runtime error 100 at nyert.sc:20480.", kShortAt20480},
  };
}

class ResultPicturesFailure : public ResultPictures, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ResultPicturesFailure, EndsWithTheRuntimeErrorLineAndThenTheFileAndTheFault) {
  const FailureCase& c = GetParam();
  if (c.present) dir.write("nyert.sc", c.file);
  EXPECT_EXIT(run_to_exit([&] { opening(); }, true), ::testing::ExitedWithCode(c.code),
              std::string("^") + c.line + "\namoba: " + dir.file("nyert.sc") + ": " + c.detail + "\n$");
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultPicturesFailure, ::testing::ValuesIn(failure_cases()),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ResultPicturesDeathTest, MissingOpeningPictureEndsTheProgramFirst) {
  std::filesystem::remove(dir.file("fokep.tom"));
  dir.write("nyert.sc", good_file());
  EXPECT_EXIT(run_to_exit([&] { opening(); }, true), ::testing::ExitedWithCode(host::exit_code::kDataFile),
              "^amoba: cannot open " + dir.file("fokep.tom") + ": No such file or directory\n$");
}

}  // namespace

#include "assets/result_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "assets/picture.h"
#include "data_files.h"
#include "platform/crt.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine.h"
#include "screen/mouse.h"

namespace {

using platform::headless::ScriptEvent;
using testing_support::Bytes;
using testing_support::run_to_exit;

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

  static bool holds(const assets::FEL& fel, const Bytes& file, std::size_t offset) {
    return std::equal(fel.begin(), fel.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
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
  EXPECT_THROW(opening(), platform::Stall);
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

struct FailureCase {
  const char* name;
  Bytes file;
  bool present;
  int code;
  const char* line;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<FailureCase> failure_cases() {
  const Bytes good = good_file();
  return {
      {"Missing", {}, false, 2, "Runtime error 002 at nyert.sc:0."},
      {"Empty", {}, true, 100, "Runtime error 100 at nyert.sc:0."},
      {"ShortFirstRecord", Bytes(good.begin(), good.begin() + 10000), true, 100,
       "Runtime error 100 at nyert.sc:0."},
      {"OneByteShort", Bytes(good.begin(), good.end() - 1), true, 100,
       "Runtime error 100 at nyert.sc:20480."},
      {"TooManyPixels", join({record(36, 20, 1), record(13, 788, 2), record(36, 8, 3)}), true, 120,
       "Runtime error 120 at nyert.sc:10240."},
      {"HugeFields", join({record(65536, 65536, 1), record(26, 12, 2), record(36, 8, 3)}), true, 120,
       "Runtime error 120 at nyert.sc:0."},
      {"TooWideForItsPlace", join({record(36, 20, 1), record(174, 10, 2), record(36, 8, 3)}), true, 120,
       "Runtime error 120 at nyert.sc:10240."},
      {"DrawTooWide", join({record(36, 20, 1), record(26, 12, 2), record(179, 8, 3)}), true, 120,
       "Runtime error 120 at nyert.sc:20480."},
  };
}

class ResultPicturesFailure : public ResultPictures, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ResultPicturesFailure, EndsWithTheRuntimeErrorLine) {
  const FailureCase& c = GetParam();
  if (c.present) dir.write("nyert.sc", c.file);
  EXPECT_EXIT(run_to_exit([&] { opening(); }, true), ::testing::ExitedWithCode(c.code),
              std::string("^") + c.line + "\n$");
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultPicturesFailure, ::testing::ValuesIn(failure_cases()),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ResultPicturesDeathTest, MissingOpeningPictureEndsTheProgramFirst) {
  std::filesystem::remove(dir.file("fokep.tom"));
  dir.write("nyert.sc", good_file());
  EXPECT_EXIT(run_to_exit([&] { opening(); }, true),
              ::testing::ExitedWithCode(platform::exit_code::kDataFile),
              "^cannot open " + dir.file("fokep.tom") + ": No such file or directory\n$");
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/common/speaker_recorder.h"
#include "backends/common/wav_writer.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::string tag(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                     b.begin() + static_cast<std::ptrdiff_t>(at) + 4);
}

// The samples of a 16-bit mono WAV file, after checking its header.
std::vector<std::int16_t> samples_of(const std::vector<std::uint8_t>& b, std::uint32_t rate) {
  EXPECT_GE(b.size(), 44u);
  if (b.size() < 44) return {};
  EXPECT_EQ(tag(b, 0), "RIFF");
  EXPECT_EQ(u32(b, 4), b.size() - 8);
  EXPECT_EQ(tag(b, 8), "WAVE");
  EXPECT_EQ(tag(b, 12), "fmt ");
  EXPECT_EQ(u32(b, 16), 16u);
  EXPECT_EQ(u16(b, 20), 1);  // PCM
  EXPECT_EQ(u16(b, 22), 1);  // mono
  EXPECT_EQ(u32(b, 24), rate);
  EXPECT_EQ(u32(b, 28), rate * 2);
  EXPECT_EQ(u16(b, 32), 2);
  EXPECT_EQ(u16(b, 34), 16);
  EXPECT_EQ(tag(b, 36), "data");
  EXPECT_EQ(u32(b, 40), b.size() - 44);
  std::vector<std::int16_t> s;
  for (std::size_t i = 44; i + 1 < b.size(); i += 2) s.push_back(static_cast<std::int16_t>(u16(b, i)));
  return s;
}

class WavFile : public ::testing::Test {
 protected:
  // A directory of the test's own: two runs of the tests side by side never share one.
  testing_support::TempDir temp_{"wav"};
  const fs::path dir_ = temp_.path();
};

TEST_F(WavFile, HeaderAndSamplesAreLittleEndianPcm) {
  const fs::path p = dir_ / "a.wav";
  backends::common::WavWriter w;
  ASSERT_EQ(host::reason_of(w.open(p.string(), 44100)), "");
  const std::vector<std::int16_t> first = {0, 1, -1, 32767, -32768};
  const std::vector<std::int16_t> second = {1234, -4321};
  EXPECT_EQ(host::reason_of(w.write(first)), "");
  EXPECT_EQ(host::reason_of(w.write(second)), "");
  EXPECT_EQ(host::reason_of(w.close()), "");
  const auto s = samples_of(read_file(p), 44100);
  EXPECT_EQ(s, (std::vector<std::int16_t>{0, 1, -1, 32767, -32768, 1234, -4321}));
}

TEST_F(WavFile, EmptyRecordingIsAValidFile) {
  const fs::path p = dir_ / "empty.wav";
  backends::common::WavWriter w;
  ASSERT_EQ(host::reason_of(w.open(p.string(), 48000)), "");
  EXPECT_EQ(host::reason_of(w.close()), "");
  EXPECT_TRUE(samples_of(read_file(p), 48000).empty());
}

TEST_F(WavFile, FileThatCannotBeCreatedIsNamedInTheError) {
  const fs::path p = dir_ / "no-such-dir" / "x.wav";
  backends::common::WavWriter w;
  const std::string error = host::reason_of(w.open(p.string(), 48000));
  EXPECT_NE(error.find(p.string()), std::string::npos) << error;
  EXPECT_FALSE(w.is_open());
  backends::common::SpeakerRecorder rec;
  EXPECT_NE(host::reason_of(rec.open(p.string(), backends::common::SpeakerModel::raw)).find(p.string()),
            std::string::npos);
  rec.change(0, 1000);  // a recorder that failed to open takes changes and writes nothing
  EXPECT_TRUE(rec.finish(1000).has_value());
}

TEST_F(WavFile, RecorderPlacesTonesOnTheClock) {
  // A 125 Hz tone from 10 ms to 12 ms of the clock, raw: the file shows it there, 2 ms long.
  const fs::path p = dir_ / "rec.wav";
  backends::common::SpeakerRecorder rec;
  ASSERT_EQ(host::reason_of(rec.open(p.string(), backends::common::SpeakerModel::raw)), "");
  rec.change(10000, platform::kTimerHz / 125);
  rec.change(12000, 0);
  ASSERT_EQ(host::reason_of(rec.finish(50000)), "");
  const auto s = samples_of(read_file(p), 48000);
  // The run's 50 ms and the tail after it.
  EXPECT_EQ(s.size(), 48000u * 70 / 1000);
  const auto level = static_cast<int>(backends::common::SpeakerSynth::kRawLevel * 32767);
  int first = -1, last = -1;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (std::abs(s[i]) >= level / 2) {
      if (first < 0) first = static_cast<int>(i);
      last = static_cast<int>(i);
    }
  }
  // Half-height points: half the fade (0.5 ms) after the start and after the stop; within 0.1 ms.
  EXPECT_NEAR(first, 480 + 24, 5);
  EXPECT_NEAR(last - first, 96, 5);
}

TEST_F(WavFile, RecorderWithoutAnEndTimeEndsAfterTheLastChange) {
  const fs::path p = dir_ / "last.wav";
  backends::common::SpeakerRecorder rec;
  ASSERT_EQ(host::reason_of(rec.open(p.string(), backends::common::SpeakerModel::filtered)), "");
  rec.change(1000, platform::kTimerHz / 440);
  rec.change(30000, 0);
  ASSERT_EQ(host::reason_of(rec.finish()), "");
  EXPECT_EQ(samples_of(read_file(p), 48000).size(), 48000u * 50 / 1000);  // 30 ms and the 20 ms tail
}

TEST_F(WavFile, RecordedSweepKeepsItsLength) {
  // The rising win sweep: 10 Hz (silent), 20, ..., 2550 Hz, 2 ms each, then silence: 508 ms of sound.
  const fs::path p = dir_ / "sweep.wav";
  backends::common::SpeakerRecorder rec;
  ASSERT_EQ(host::reason_of(rec.open(p.string(), backends::common::SpeakerModel::raw)), "");
  platform::Micros t = 0;
  for (int i = 2; i <= 255; ++i) {
    t = 2000 * (i - 1);
    rec.change(t, platform::kTimerHz / static_cast<std::uint32_t>(10 * i));
  }
  rec.change(510000, 0);
  ASSERT_EQ(host::reason_of(rec.finish(600000)), "");
  const auto s = samples_of(read_file(p), 48000);
  int first = -1, last = -1;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != 0) {
      if (first < 0) first = static_cast<int>(i);
      last = static_cast<int>(i);
    }
  }
  // From the first sound (the 20 Hz tone at 2 ms) to the end of the last fade (1 ms after 510 ms).
  EXPECT_NEAR(first, 2 * 48, 1);
  EXPECT_NEAR(last, 510 * 48 + 48, 2);
}

}  // namespace

// A change at a clock time whose sound no WAV file can hold (past 4 GiB of samples) is refused before any
// of it is rendered; the file keeps what came before, with a header that agrees, and nothing after it.
TEST_F(WavFile, RecorderRefusesATimePastTheFormatBeforeRendering) {
  struct Case {
    const char* name;
    platform::Micros at;
  };
  const Case cases[] = {
      {"the last time a script may name (10^12 ms): the product with the rate would pass 64 bits",
       platform::Micros{1'000'000'000'000'000}},
      {"a day: past the 12.4 hours of the format", platform::Micros{86'400'000'000}},
      {"just past the format's last sample", platform::Micros{44'739'243'000'000 / 1000}},
  };
  for (const Case& c : cases) {
    const fs::path p = dir_ / "far.wav";
    backends::common::SpeakerRecorder rec;
    ASSERT_EQ(host::reason_of(rec.open(p.string(), backends::common::SpeakerModel::raw)), "");
    rec.change(1000, platform::kTimerHz / 440);
    rec.change(2000, 0);
    rec.change(c.at, platform::kTimerHz / 440);
    EXPECT_NE(host::reason_of(rec.error()).find("the format holds at most 4 GiB"), std::string::npos)
        << c.name << ": " << host::reason_of(rec.error());
    rec.change(c.at + 1000, 0);  // nothing more is rendered once the file has failed
    EXPECT_NE(host::reason_of(rec.finish(c.at + 2000)), "") << c.name;
    EXPECT_LT(samples_of(read_file(p), 48000).size(), 48000u) << c.name;
  }
}

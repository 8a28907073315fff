// The golden runs' record: the outputs kept beside the digests read back as they were written, and a change
// is told by its first place (the trace's line, the screen's pixel, the WAV file's bytes).
#include "support/golden_outputs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/temp_dir.h"

namespace flow_test {
namespace {

// Builds one small made-up run, writes it to a temporary directory with write_details and reads it
// back with read_details, so each comparison is against a record that has been through the disk.
// One test checks that the round trip keeps the digests and screens, another that a missing or
// damaged record is refused with the file named. The parameterized test alters a copy of the run
// in one way per case and compares the whole text of describe_difference.
constexpr std::size_t kScreenBytes = 320 * 200 * 3;

// A WAV file of 8-bit mono samples at 8000 Hz: a 44-byte header and `samples` bytes.
std::vector<std::uint8_t> wav_file(std::size_t samples) {
  std::vector<std::uint8_t> wav(44 + samples, 0x80);
  // Stores the value low byte first, as WAV requires: 8000 (0x1F40) becomes 40 1F 00 00.
  const auto put32 = [&wav](std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
      wav[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
  };
  // The explicit length keeps the four zero bytes; built from the bare literal, the view would end
  // after "RIFF".
  const std::string_view riff("RIFF\0\0\0\0WAVEfmt ", 16);
  std::copy(riff.begin(), riff.end(), wav.begin());
  put32(16, 16);
  put32(24, 8000);
  // Bytes per second equal the sample rate, since a mono 8-bit sample is one byte.
  put32(28, 8000);
  const std::string_view data = "data";
  std::copy(data.begin(), data.end(), wav.begin() + 36);
  put32(40, static_cast<std::uint32_t>(samples));
  return wav;
}

RunOutputs a_run() {
  RunOutputs run;
  run.code = 0;
  run.trace =
      "{\"t\":0,\"ev\":\"picture\"}\n{\"t\":10,\"ev\":\"menu\"}\n{\"t\":20,\"ev\":\"exit\",\"code\":0}\n";
  // The second line is empty on purpose: the StandardOutput case drops it, and the report must
  // tell an empty line from an absent one.
  run.out = "farewell\n\n";
  for (int i = 0; i < 3; ++i) {
    RunOutputs::Screen screen{"s" + std::to_string(i), 1000000LL * i + 500000,
                              std::vector<std::uint8_t>(kScreenBytes)};
    // Reddens pixel i of the top row, so no two screens have the same picture.
    screen.rgb[static_cast<std::size_t>(i) * 3] = 0xFF;
    run.screens.push_back(std::move(screen));
  }
  // With the header this makes 3 * 16384 + 44 = 49196 bytes, so the last block is a short one of
  // 44 bytes.
  run.wav = wav_file(3 * RecordedOutputs::kWavBlock);
  return run;
}

// The run as its record keeps it.
RecordedOutputs recorded_of(const RunOutputs& run) {
  testing_support::TempDir dir("golden");
  write_details(dir.file("kept"), run);
  RecordedOutputs recorded;
  std::string why;
  // An ASSERT can't be used here, because it returns without a value.
  EXPECT_TRUE(read_details(dir.file("kept"), recorded, why)) << why;
  return recorded;
}

TEST(GoldenOutputs, KeptOutputsReadBackToTheRunsDigests) {
  const RunOutputs run = a_run();
  const RecordedOutputs recorded = recorded_of(run);
  EXPECT_EQ(recorded.digests(), run.digests());
  // Stops the test on a mismatch, as the loop indexes both lists by the run's count.
  ASSERT_EQ(recorded.screens.size(), run.screens.size());
  for (std::size_t i = 0; i < run.screens.size(); ++i) {
    EXPECT_EQ(recorded.screens[i].name, run.screens[i].name);
    EXPECT_EQ(recorded.screens[i].at_us, run.screens[i].at_us);
    EXPECT_EQ(recorded.screens[i].rgb, run.screens[i].rgb);
  }
  EXPECT_EQ(describe_difference(run, recorded), "");
}

TEST(GoldenOutputs, DamagedOrMissingKeptOutputsAreNamed) {
  testing_support::TempDir dir("golden");
  RecordedOutputs recorded;
  std::string why;
  EXPECT_FALSE(read_details(dir.file("none"), recorded, why));
  EXPECT_NE(why.find("trace.jsonl is missing"), std::string::npos) << why;
  write_details(dir.file("kept"), a_run());
  // Only this file is spoilt after a full write, so reading gets past the trace and fails here.
  testing_support::TempDir::write_to(dir.file("kept/screens.bin"), {'a', 'm', 'o', 'b', 'a', '\n'});
  EXPECT_FALSE(read_details(dir.file("kept"), recorded, why));
  EXPECT_NE(why.find("screens.bin: its first line"), std::string::npos) << why;
}

struct ChangeCase {
  std::string name;
  std::function<void(RunOutputs&)> change;
  std::string said;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ChangeCase.
void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << c.name;
}

class GoldenDifference : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(GoldenDifference, IsToldByItsFirstPlace) {
  const RunOutputs run = a_run();
  const RecordedOutputs recorded = recorded_of(run);
  RunOutputs changed = run;
  GetParam().change(changed);
  EXPECT_EQ(describe_difference(changed, recorded), GetParam().said);
}

// The expected WAV times leave out the header: (16384 - 44) / 8000 s is 2042.5 ms.
INSTANTIATE_TEST_SUITE_P(
    Changes, GoldenDifference,
    ::testing::Values(
        ChangeCase{"ExitCode", [](RunOutputs& r) { r.code = 3; }, "exit code 3, recorded 0\n"},
        ChangeCase{"TraceLine", [](RunOutputs& r) { r.trace.replace(r.trace.find("menu"), 4, "demo"); },
                   "trace line 2: `{\"t\":10,\"ev\":\"demo\"}`\n  recorded: `{\"t\":10,\"ev\":\"menu\"}`\n"},
        ChangeCase{"TraceCutShort", [](RunOutputs& r) { r.trace.resize(r.trace.find("{\"t\":20")); },
                   "trace line 3: (nothing: it ends before)\n"
                   "  recorded: `{\"t\":20,\"ev\":\"exit\",\"code\":0}`\n  (2 lines, recorded 3)\n"},
        ChangeCase{
            "StandardOutput", [](RunOutputs& r) { r.out = "farewell\n"; },
            "standard output line 2: (nothing: it ends before)\n  recorded: ``\n  (1 lines, recorded 2)\n"},
        ChangeCase{
            "ScreenPixel",
            [](RunOutputs& r) {
              // Byte 2 of a pixel is blue, hence #000040 at (12, 7).
              r.screens[1].rgb[3 * (320 * 7 + 12) + 2] = 0x40;
              // A later screen's change shows only in the count of differing screens.
              r.screens[2].rgb[0] = 1;
            },
            "screen s1 (taken at 1500 ms) first differs at pixel (12, 7): #000040, recorded #000000; 1 "
            "pixels of it differ\n  (2 screens differ)\n"},
        ChangeCase{"ScreenMore", [](RunOutputs& r) { r.screens.push_back(r.screens.back()); },
                   "4 screens, recorded 3\n"},
        ChangeCase{
            "WavSample", [](RunOutputs& r) { r.wav[44 + RecordedOutputs::kWavBlock + 5] = 0; },
            "the WAV file differs first in its bytes 16384 to 32768 (the sound from 2042.500 ms on)\n"},
        ChangeCase{
            "WavLonger", [](RunOutputs& r) { r.wav.push_back(0x80); },
            "the WAV file has 49197 bytes, recorded 49196\nthe WAV file differs first in its bytes 49152 "
            "to 49197 (the sound from 6138.500 ms on)\n"}),
    testing_support::CaseName());

}  // namespace
}  // namespace flow_test

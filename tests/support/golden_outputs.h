// What a run put out, kept as digests beside the tests: a change of any trace line, screen pixel or sample
// shows as a changed digest. Beside the digests the recorded outputs themselves are kept (the trace and the
// standard output as they were, the screens packed, a digest of each block of the WAV file), so that a
// changed digest comes with what changed: the first trace line that differs, the first screen and pixel.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace flow_test {

// A 64-bit FNV-1a digest of a sequence of byte strings, each length-prefixed.
class Digest {
 public:
  void add(std::span<const std::uint8_t> bytes);
  void add(std::string_view bytes);
  std::string hex() const;
  static std::string of(std::string_view bytes);
  static std::string of(std::span<const std::uint8_t> bytes);

 private:
  void mix(std::uint8_t b);
  std::uint64_t h_ = 14695981039346656037ull;
};

// The whole file, empty when it cannot be read.
std::vector<std::uint8_t> read_bytes(const std::string& path);

// A scenario's description as a test name: letters and digits, words joined by '_'.
std::string case_test_name(std::string_view description);

// Everything a run put out.
struct RunOutputs {
  struct Screen {
    std::string name;               // the snapshot's
    long long at_us = 0;            // the clock's time when it was taken
    std::vector<std::uint8_t> rgb;  // 320 x 200, 8-bit RGB, row after row
  };
  int code = -1;
  std::string trace;
  std::string out;
  std::vector<Screen> screens;
  std::vector<std::uint8_t> wav;

  // The digests as the golden file holds them, on one line.
  std::string digests() const;
};

// What is kept of a recorded run beside its digests: all of it but the WAV file, of which a digest of each
// block of kWavBlock bytes is kept.
struct RecordedOutputs {
  static constexpr std::size_t kWavBlock = 16384;
  int code = -1;
  std::string trace;
  std::string out;
  std::vector<RunOutputs::Screen> screens;
  std::size_t wav_size = 0;
  std::string wav_digest;
  std::vector<std::string> wav_blocks;

  // The digests of these outputs, as RunOutputs::digests() gives them.
  std::string digests() const;
};

// The digest of each block of the WAV file.
std::vector<std::string> wav_block_digests(std::span<const std::uint8_t> wav);

// Compares the outputs with the recorded ones of the scenario (tests/app/golden/NAME.txt); on a difference
// it says what differs, from the outputs kept beside the digests (tests/app/golden/NAME/). With
// AMOBA_UPDATE_GOLDEN=1 in the environment it records both instead.
void check_golden_outputs(const std::string& name, const RunOutputs& outputs);

// What differs between the outputs and the recorded ones, one finding a line; empty when nothing does.
std::string describe_difference(const RunOutputs& now, const RecordedOutputs& recorded);

// The recorded outputs' own files in `dir`: written from a run, and read back (false, with `why`, when they
// are missing or damaged).
void write_details(const std::string& dir, const RunOutputs& outputs);
bool read_details(const std::string& dir, RecordedOutputs& recorded, std::string& why);

}  // namespace flow_test

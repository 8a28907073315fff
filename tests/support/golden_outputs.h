// What a run put out, kept as digests beside the tests: a change of any trace line, screen pixel or sample
// shows as a changed digest.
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

// Compares `outputs` with the recorded ones of the scenario (tests/app/golden/NAME.txt); with
// AMOBA_UPDATE_GOLDEN=1 in the environment it records them instead.
void check_golden_output(const std::string& name, const std::string& outputs);

}  // namespace flow_test

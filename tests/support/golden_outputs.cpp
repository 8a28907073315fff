/*
 * Reduces outputs to short digests and compares them with a recorded text file, or rewrites that
 * file when the environment asks for it. Both add() overloads feed the same running hash, so the
 * order of the calls matters, and hex() can be read at any point without disturbing it.
 */
#include "support/golden_outputs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace flow_test {

void Digest::mix(std::uint8_t b) {
  h_ = (h_ ^ b) * 1099511628211ull;
}

void Digest::add(std::span<const std::uint8_t> bytes) {
  std::uint64_t n = bytes.size();
  // The length goes in first as eight bytes, lowest first, so adding "ab" then "c" differs from
  // "a" then "bc", and even an empty string changes the digest.
  for (int k = 0; k < 8; ++k, n >>= 8) mix(static_cast<std::uint8_t>(n & 0xFF));
  for (const std::uint8_t b : bytes) mix(b);
}

void Digest::add(std::string_view bytes) {
  add(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string Digest::hex() const {
  std::ostringstream out;
  out << std::hex;
  // Leading zeros are kept, so the text is always 16 digits long.
  out.width(16);
  out.fill('0');
  out << h_;
  return out.str();
}

std::string Digest::of(std::string_view bytes) {
  Digest d;
  d.add(bytes);
  return d.hex();
}

std::string Digest::of(std::span<const std::uint8_t> bytes) {
  Digest d;
  d.add(bytes);
  return d.hex();
}

std::vector<std::uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string case_test_name(std::string_view description) {
  std::string name;
  bool gap = false;
  for (const char ch : description) {
    const bool word = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (!word) {
      // A gap becomes '_' only when another word follows, so none leads, trails or doubles:
      // "--Player wins, 2:1!" gives "Player_wins_2_1".
      gap = !name.empty();
      continue;
    }
    if (gap) name += '_';
    gap = false;
    name += ch;
  }
  return name;
}

void check_golden_output(const std::string& name, const std::string& outputs) {
  const std::filesystem::path file =
      std::filesystem::path(AMOBA_SOURCE_DIR) / "tests" / "app" / "golden" / (name + ".txt");
  const char* update = std::getenv("AMOBA_UPDATE_GOLDEN");
  // Only the exact value "1" records, and nothing is compared in that run.
  if (update != nullptr && std::string(update) == "1") {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << outputs << "\n";
    return;
  }
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << "no recorded outputs for " << name << " (" << file << "); record them with "
                  << "AMOBA_UPDATE_GOLDEN=1";
  std::string recorded;
  // Only the first line is read back, so `outputs` must be a single line to match.
  std::getline(in, recorded);
  EXPECT_EQ(outputs, recorded) << "the outputs of " << name << " changed";
}

}  // namespace flow_test

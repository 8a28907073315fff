/*
 * Reduces what a run produced (exit code, trace, standard output, screens, WAV) to one line of
 * digests and compares it with the line recorded for that test. When they differ, the fuller
 * details kept beside that line are read back, checked against it, and used to say where each
 * output first parts from the recording. With AMOBA_UPDATE_GOLDEN=1 the same path writes both
 * records and compares nothing. The writers and readers of the details must keep to the same
 * formats, and both digest lines come from one function so that they can be compared as text.
 */
#include "support/golden_outputs.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>

namespace flow_test {

// The xor comes before the multiplication, so the order of the bytes counts. The product wraps
// modulo 2^64, as unsigned arithmetic does.
void Digest::mix(std::uint8_t b) {
  h_ = (h_ ^ b) * 1099511628211ull;
}

// The length goes in first, as eight bytes, lowest first. Without it, adding "ab" then "c" would
// give the same digest as "a" then "bc"; with it, even an empty piece changes the digest.
void Digest::add(std::span<const std::uint8_t> bytes) {
  std::uint64_t n = bytes.size();
  for (int k = 0; k < 8; ++k, n >>= 8) mix(static_cast<std::uint8_t>(n & 0xFF));
  for (const std::uint8_t b : bytes) mix(b);
}

void Digest::add(std::string_view bytes) {
  add(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string Digest::hex() const {
  std::ostringstream out;
  out << std::hex;
  // The width holds only for the next value written, so it is set just before it. A small hash
  // keeps its leading zeros and the text has 16 digits at the least.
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

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<std::uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each run of other characters between words becomes one underscore, and those at either end are
// dropped: "(a) b-c!" gives "a_b_c". Two descriptions that differ only in punctuation get the same
// name.
std::string case_test_name(std::string_view description) {
  std::string name;
  bool gap = false;
  for (const char ch : description) {
    const bool word = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (!word) {
      // A gap is only remembered here and written before the next letter or digit, so nothing
      // trails at the end. While the name is still empty it is not remembered at all.
      gap = !name.empty();
      continue;
    }
    if (gap) name += '_';
    gap = false;
    name += ch;
  }
  return name;
}

namespace {

// Only the pixels enter the digest, not a screen's name or time. Since each add begins with the
// length, the bounds between screens count too.
std::string screens_digest(const std::vector<RunOutputs::Screen>& screens) {
  Digest d;
  for (const RunOutputs::Screen& screen : screens) d.add(screen.rgb);
  return d.hex();
}

// The screens and the WAV come in as finished digests, because a recording keeps the WAV's digest
// and not its bytes.
std::string digest_line(int code, const std::string& trace, const std::string& out,
                        const std::string& screens, const std::string& wav) {
  return "code=" + std::to_string(code) + " trace=" + Digest::of(trace) + " out=" + Digest::of(out) +
         " screens=" + screens + " wav=" + wav;
}

// The text's lines, without their line ends.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into the caller's text, which must outlive them. "a\nb\n" and "a\nb" both give
  // two lines, and an empty text gives none.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The first line where two texts part, as "WHAT line N: ..." and the recorded line below it.
void describe_text(const std::string& what, const std::string& now, const std::string& recorded,
                   std::ostringstream& said) {
  if (now == recorded) return;
  const auto a = lines_of(now);
  const auto b = lines_of(recorded);
  // Stops at the first unequal line, or at the end of the shorter text when that is a beginning of
  // the other.
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  const auto line = [](const std::vector<std::string_view>& lines, std::size_t at) {
    return at < lines.size() ? "`" + std::string(lines[at]) + "`" : std::string("(nothing: it ends before)");
  };
  said << what << " line " << i + 1 << ": " << line(a, i) << "\n"
       << "  recorded: " << line(b, i) << "\n";
  if (a.size() != b.size()) said << "  (" << a.size() << " lines, recorded " << b.size() << ")\n";
  // Unequal texts with equal lines differ only in a final line end: "a\n" against "a" gives one
  // line each, so i is 1 and past the end of both.
  if (i >= a.size() && i >= b.size())
    said << "  (the lines are the same; the text's last line end differs)\n";
}

// Needs three bytes from `at` on. The buffer holds the #, six digits and the closing zero.
std::string colour(const std::vector<std::uint8_t>& rgb, std::size_t at) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[at], rgb[at + 1], rgb[at + 2]);
  return text;
}

std::string milliseconds(long long us) {
  std::ostringstream text;
  text << us / 1000;
  // The remainder is padded to three digits, so 1005 gives "1.005 ms" and not "1.5 ms"; 2000 gives
  // "2 ms".
  if (us % 1000 != 0) text << "." << std::setw(3) << std::setfill('0') << us % 1000;
  return text.str() + " ms";
}

// Screens are paired by their place in the list, as far as the shorter list goes. The first
// differing pair is described in full and later ones are only counted, which keeps the message
// short.
void describe_screens(const std::vector<RunOutputs::Screen>& now,
                      const std::vector<RunOutputs::Screen>& recorded, std::ostringstream& said) {
  constexpr int kWidth = 320;
  if (now.size() != recorded.size()) said << now.size() << " screens, recorded " << recorded.size() << "\n";
  std::size_t differing = 0;
  bool first = true;
  for (std::size_t i = 0; i < now.size() && i < recorded.size(); ++i) {
    const auto& a = now[i].rgb;
    const auto& b = recorded[i].rgb;
    if (a == b) continue;
    ++differing;
    if (!first) continue;
    first = false;
    said << "screen " << now[i].name << " (taken at " << milliseconds(now[i].at_us);
    if (recorded[i].at_us != now[i].at_us || recorded[i].name != now[i].name) {
      said << "; the recorded " << recorded[i].name << " at " << milliseconds(recorded[i].at_us);
    }
    said << ")";
    // Screens of different sizes are not compared pixel by pixel, as the loop below indexes both
    // with one offset.
    if (a.size() != b.size()) {
      said << " has " << a.size() << " bytes, recorded " << b.size() << "\n";
      continue;
    }
    std::size_t pixels = 0;
    std::size_t at = a.size();
    for (std::size_t p = 0; p + 2 < a.size(); p += 3) {
      if (a[p] == b[p] && a[p + 1] == b[p + 1] && a[p + 2] == b[p + 2]) continue;
      // Keeps the byte offset of the first differing pixel while counting them all. An offset of
      // 975 is pixel 325, which is shown as (5, 1) at 320 to a row.
      if (pixels++ == 0) at = p;
    }
    const std::size_t pixel = at / 3;
    said << " first differs at pixel (" << pixel % kWidth << ", " << pixel / kWidth << "): " << colour(a, at)
         << ", recorded " << colour(b, at) << "; " << pixels << " pixels of it differ\n";
  }
  if (differing > 1) said << "  (" << differing << " screens differ)\n";
}

// The WAV file's bytes a second and where its samples start, from its header; nothing when it has none.
bool wav_layout(std::span<const std::uint8_t> wav, std::uint32_t& bytes_per_second, std::size_t& data) {
  // The bytes are widened before the shift, so a high top byte does not overflow a signed int. The
  // caller makes sure that four bytes are there.
  const auto le32 = [&wav](std::size_t at) {
    return std::uint32_t{wav[at]} | (std::uint32_t{wav[at + 1]} << 8) | (std::uint32_t{wav[at + 2]} << 16) |
           (std::uint32_t{wav[at + 3]} << 24);
  };
  bytes_per_second = 0;
  // Chunks start after the 12 bytes of the RIFF header. With a 16-byte "fmt " chunk at 12, the
  // next chunk is at 12 + 8 + 16 = 36, and if that is "data" the samples start at 44.
  for (std::size_t at = 12; at + 8 <= wav.size();) {
    const std::string_view id(reinterpret_cast<const char*>(wav.data() + at), 4);
    const std::uint32_t size = le32(at + 4);
    // The bytes a second lie 8 bytes into the chunk's body, so 16 from its start, and the test
    // leaves room for all four.
    if (id == "fmt " && at + 20 <= wav.size()) bytes_per_second = le32(at + 16);
    if (id == "data") {
      data = at + 8;
      // A "data" chunk met before any "fmt " leaves the rate at 0 and counts as no layout, which
      // also keeps the caller from dividing by zero.
      return bytes_per_second != 0;
    }
    // A chunk's body is padded to an even length, and its size field does not count the padding
    // byte.
    at += 8 + std::size_t{size} + (size & 1u);
  }
  return false;
}

// The recording holds only a digest for each block, so a difference can be placed no closer than
// the block it falls in.
void describe_wav(const RunOutputs& now, const RecordedOutputs& recorded, std::ostringstream& said) {
  const std::vector<std::string> blocks = wav_block_digests(now.wav);
  if (now.wav.size() == recorded.wav_size && blocks == recorded.wav_blocks) return;
  if (now.wav.size() != recorded.wav_size) {
    said << "the WAV file has " << now.wav.size() << " bytes, recorded " << recorded.wav_size << "\n";
  }
  std::size_t i = 0;
  while (i < blocks.size() && i < recorded.wav_blocks.size() && blocks[i] == recorded.wav_blocks[i]) ++i;
  const std::size_t from = i * RecordedOutputs::kWavBlock;
  // The last block may be short. If the new file simply ends on a block boundary before the
  // recorded one does, the range is empty.
  const std::size_t to = std::min(now.wav.size(), from + RecordedOutputs::kWavBlock);
  said << "the WAV file differs first in its bytes " << from << " to " << to;
  std::uint32_t rate = 0;
  std::size_t data = 0;
  // A block that begins before the samples gets no time, as the unsigned subtraction would wrap.
  // At 88200 bytes a second, 44100 bytes into the samples gives "500 ms".
  if (wav_layout(now.wav, rate, data) && from >= data) {
    said << " (the sound from "
         << milliseconds(static_cast<long long>(1000000.0 * static_cast<double>(from - data) / rate))
         << " on)";
  }
  said << "\n";
}

// `found` tells a missing file from an empty one, since both give an empty text. Each call
// overwrites it, so it must be tested before the next.
std::string read_text_file(const std::filesystem::path& path, bool& found) {
  std::ifstream in(path, std::ios::binary);
  found = static_cast<bool>(in);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_text_file(const std::filesystem::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The screens' file: a line "amoba-screens COUNT BYTES", then the zlib stream of each screen's line
// "NAME AT_US SIZE" followed by its pixels, each byte XORed with the screen before's (they change little).
constexpr std::string_view kScreensHead = "amoba-screens";

std::string pack_screens(const std::vector<RunOutputs::Screen>& screens) {
  std::string raw;
  std::vector<std::uint8_t> before;
  for (const RunOutputs::Screen& screen : screens) {
    // The name is read back with >>, so it must be non-empty and hold no white space.
    raw += screen.name + " " + std::to_string(screen.at_us) + " " + std::to_string(screen.rgb.size()) + "\n";
    for (std::size_t i = 0; i < screen.rgb.size(); ++i) {
      // An unchanged byte becomes 0, which packs well. The first screen, and whatever reaches past
      // the end of the one before, is stored as it is.
      raw += static_cast<char>(screen.rgb[i] ^ (i < before.size() ? before[i] : 0));
    }
    before = screen.rgb;
  }
  // `size` goes in as the room available and comes out as the length used, hence the resize below.
  // compressBound gives room enough for the worst case.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK) {
    ADD_FAILURE() << "the screens cannot be packed";
    return {};
  }
  packed.resize(size);
  return std::string(kScreensHead) + " " + std::to_string(screens.size()) + " " + std::to_string(raw.size()) +
         "\n" + packed;
}

// Undoes pack_screens. Screens are appended as they are read, so after a failure the list may hold
// those before the damaged one; `why` is set only on failure.
bool unpack_screens(const std::string& file, std::vector<RunOutputs::Screen>& screens, std::string& why) {
  std::istringstream head(file.substr(0, file.find('\n')));
  std::string word;
  std::size_t count = 0;
  std::size_t bytes = 0;
  if (file.find('\n') == std::string::npos || !(head >> word >> count >> bytes) || word != kScreensHead) {
    why = "its first line is not \"amoba-screens COUNT BYTES\"";
    return false;
  }
  const std::size_t start = file.find('\n') + 1;
  std::string raw(bytes, '\0');
  uLongf size = static_cast<uLongf>(bytes);
  // The stream must fill exactly the number of bytes the first line promised; too few is refused
  // as well as too many.
  if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                 reinterpret_cast<const Bytef*>(file.data() + start),
                 static_cast<uLong>(file.size() - start)) != Z_OK ||
      size != bytes) {
    why = "its zlib stream is damaged";
    return false;
  }
  std::vector<std::uint8_t> before;
  std::size_t at = 0;
  for (std::size_t n = 0; n < count; ++n) {
    // The search starts where a screen's own line starts. Pixels may hold the byte of a line end,
    // so they are passed over by their count and never searched.
    const std::size_t end = raw.find('\n', at);
    RunOutputs::Screen screen;
    std::size_t pixels = 0;
    std::istringstream line(raw.substr(at, end == std::string::npos ? 0 : end - at));
    // The missing line end is tested first; only then is `end` a real index, and the subtraction
    // below cannot wrap.
    if (end == std::string::npos || !(line >> screen.name >> screen.at_us >> pixels) ||
        raw.size() - end - 1 < pixels) {
      why = "screen " + std::to_string(n) + " is cut short";
      return false;
    }
    at = end + 1;
    screen.rgb.resize(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
      screen.rgb[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(raw[at + i]) ^
                                                (i < before.size() ? before[i] : 0));
    }
    at += pixels;
    // The next screen was XORed with this one's restored pixels, so the screens can only be read
    // in order.
    before = screen.rgb;
    screens.push_back(std::move(screen));
  }
  return true;
}

}  // namespace

std::string RunOutputs::digests() const {
  return digest_line(code, trace, out, screens_digest(screens), Digest::of(wav));
}

std::string RecordedOutputs::digests() const {
  return digest_line(code, trace, out, screens_digest(screens), wav_digest);
}

// The last block holds what is left and may be shorter; an empty file gives no blocks.
std::vector<std::string> wav_block_digests(std::span<const std::uint8_t> wav) {
  std::vector<std::string> blocks;
  for (std::size_t at = 0; at < wav.size(); at += RecordedOutputs::kWavBlock) {
    blocks.push_back(Digest::of(wav.subspan(at, std::min(RecordedOutputs::kWavBlock, wav.size() - at))));
  }
  return blocks;
}

// Each part adds nothing when it agrees, so the text names only what changed.
std::string describe_difference(const RunOutputs& now, const RecordedOutputs& recorded) {
  std::ostringstream said;
  if (now.code != recorded.code) said << "exit code " << now.code << ", recorded " << recorded.code << "\n";
  describe_text("trace", now.trace, recorded.trace, said);
  describe_text("standard output", now.out, recorded.out, said);
  describe_screens(now.screens, recorded.screens, said);
  describe_wav(now, recorded, said);
  return said.str();
}

// The WAV itself is not kept, only its size, its digest and one digest for each block.
void write_details(const std::string& dir, const RunOutputs& outputs) {
  const std::filesystem::path folder(dir);
  std::filesystem::create_directories(folder);
  write_text_file(folder / "trace.jsonl", outputs.trace);
  write_text_file(folder / "out.txt", outputs.out);
  write_text_file(folder / "screens.bin", pack_screens(outputs.screens));
  std::string blocks = "code " + std::to_string(outputs.code) + "\nwav " +
                       std::to_string(outputs.wav.size()) + " " + Digest::of(outputs.wav) + "\n";
  for (const std::string& block : wav_block_digests(outputs.wav)) blocks += block + "\n";
  write_text_file(folder / "wav-blocks.txt", blocks);
}

// `recorded` should come in fresh, as screens and block digests are appended to it.
bool read_details(const std::string& dir, RecordedOutputs& recorded, std::string& why) {
  const std::filesystem::path folder(dir);
  bool found = false;
  recorded.trace = read_text_file(folder / "trace.jsonl", found);
  if (!found) {
    why = (folder / "trace.jsonl").string() + " is missing";
    return false;
  }
  recorded.out = read_text_file(folder / "out.txt", found);
  if (!found) {
    why = (folder / "out.txt").string() + " is missing";
    return false;
  }
  const std::string screens = read_text_file(folder / "screens.bin", found);
  if (!found || !unpack_screens(screens, recorded.screens, why)) {
    // The reason from unpack_screens gets the file's path put before it.
    why = (folder / "screens.bin").string() + (found ? ": " + why : std::string(" is missing"));
    return false;
  }
  std::istringstream blocks(read_text_file(folder / "wav-blocks.txt", found));
  std::string code_word, wav_word;
  if (!found ||
      !(blocks >> code_word >> recorded.code >> wav_word >> recorded.wav_size >> recorded.wav_digest) ||
      code_word != "code" || wav_word != "wav") {
    why = (folder / "wav-blocks.txt").string() +
          (found ? " does not begin \"code N\", \"wav SIZE DIGEST\"" : " is missing");
    return false;
  }
  for (std::string block; blocks >> block;) recorded.wav_blocks.push_back(block);
  return true;
}

// The asserting macro returns from this function only, so the caller goes on after a missing
// record.
void check_golden_outputs(const std::string& name, const RunOutputs& outputs) {
  const std::filesystem::path golden = std::filesystem::path(AMOBA_SOURCE_DIR) / "tests" / "app" / "golden";
  const std::filesystem::path file = golden / (name + ".txt");
  const std::filesystem::path details = golden / name;
  const std::string digests = outputs.digests();
  const char* update = std::getenv("AMOBA_UPDATE_GOLDEN");
  // Only the exact value "1" records; any other value compares as usual.
  if (update != nullptr && std::string(update) == "1") {
    std::filesystem::create_directories(golden);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << digests << "\n";
    write_details(details.string(), outputs);
    return;
  }
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << "no recorded outputs for " << name << " (" << file << "); record them with "
                  << "AMOBA_UPDATE_GOLDEN=1";
  std::string recorded;
  std::getline(in, recorded);
  // The details are read only after a mismatch, so a passing run does not need them.
  if (digests == recorded) return;
  RecordedOutputs kept;
  std::string why;
  std::string what;
  if (!read_details(details.string(), kept, why)) {
    what = "what changed cannot be told: " + why + "\n";
  } else if (kept.digests() != recorded) {
    what = "what changed cannot be told: the outputs in " + details.string() +
           " are not the recorded ones (" + kept.digests() + ")\n";
  } else {
    what = describe_difference(outputs, kept);
  }
  ADD_FAILURE()
      << "the outputs of " << name << " changed:\n"
      << what << "digests: " << digests << "\n"
      << "recorded: " << recorded << "\n"
      << "(AMOBA_UPDATE_GOLDEN=1 records the run's outputs as the new ones, when the change is meant)";
}

}  // namespace flow_test

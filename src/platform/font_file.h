// The stroked font file: its layout in memory, the loader that checks every byte of it, and the writer.
// The layout is described in docs/font-format.md.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A point of a glyph in font units: x to the right of the glyph's left edge, y down from the font's top
// line (the height of the capitals).
struct FontPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const FontPoint&, const FontPoint&) = default;
};

// One stroke: a polyline through its points; a stroke of one point is a dot.
using Stroke = std::vector<FontPoint>;

struct Glyph {
  bool present = false;
  int advance = 0;  // how far the pen moves on, in font units
  std::vector<Stroke> strokes;
  friend bool operator==(const Glyph&, const Glyph&) = default;
};

struct StrokedFont {
  // Pixels per font unit at size 1 are scale_num / scale_den; size n draws n times as large.
  int scale_num = 1;
  int scale_den = 1;
  int baseline = 0;  // y of the baseline
  // Every point of every glyph lies in this box.
  int min_x = 0;
  int max_x = 0;
  int min_y = 0;
  int max_y = 0;
  std::string notice;  // printable ASCII, lines separated by LF: where the outlines come from
  std::array<Glyph, 256> glyphs{};
  friend bool operator==(const StrokedFont&, const StrokedFont&) = default;
};

namespace font_file {

constexpr std::array<std::uint8_t, 4> kMagic = {'A', 'M', 'S', 'F'};
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kHeaderBytes = 24;
constexpr std::size_t kGlyphEntryBytes = 8;
constexpr std::size_t kPointBytes = 2;
// The point that lifts the pen between two strokes.
constexpr std::uint8_t kPenUp = 0x80;
// Coordinates are signed bytes; -128 is the pen-up mark, so the box lies in -127..127.
constexpr int kMinCoordinate = -127;
constexpr std::size_t kMaxNoticeBytes = 4096;
// A glyph reaches at most 65 535 points (its count is 16 bits), so 256 glyphs reach no more than this many;
// a file that holds more is refused, and no valid font file is longer than kMaxFileBytes.
constexpr std::size_t kMaxPoints = 256 * std::size_t{65535};
constexpr std::size_t kMaxFileBytes =
    kHeaderBytes + kMaxNoticeBytes + 256 * kGlyphEntryBytes + kMaxPoints * kPointBytes;

}  // namespace font_file

// The outcome of reading a font: the font, or why there is none.
struct FontLoad {
  std::optional<StrokedFont> font;
  bool missing = false;  // the file could not be opened
  std::string error;     // what is wrong with it, when it is not missing
};

// Reads a font from the bytes of a font file, checking all of it; any fault gives an error naming it.
FontLoad parse_font(std::span<const std::uint8_t> bytes);

// Reads a font file. What is not a file (a directory, a FIFO, a device) and a file longer than any font file
// can be are errors as a damaged file is; no more than kMaxFileBytes + 1 bytes are ever read.
FontLoad load_font_file(const std::string& path);

// The bytes of the font file for a font; the font must satisfy what parse_font checks (its points inside
// its box, its box inside -127..127, its glyphs within one run of codes).
std::vector<std::uint8_t> encode_font(const StrokedFont& font);

// The smallest box holding every point of every glyph (all zero for a font without points).
void fit_box(StrokedFont& font);

}  // namespace platform

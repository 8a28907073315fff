/*
 * Builds a small stroked font in memory, encodes it to bytes and parses it back, then damages
 * those bytes one case at a time to see that the parser refuses them with a telling error. The
 * offsets into the encoded bytes follow from the little font's notice and its three characters, so
 * the font, the constants and the corruption cases must change together. Loading from disk is
 * covered too: a file that is absent, one that is too short, and the two fonts kept in the source
 * data directory.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/font_file.h"
#include "support/font_fixture.h"

namespace {

using platform::FontPoint;
using platform::StrokedFont;
using Bytes = std::vector<std::uint8_t>;

// 'A' of three strokes (8 points, pen-ups at 2 and 4), 'B' absent, 'C' one dot.
StrokedFont little_font() {
  StrokedFont f;
  f.scale_num = 2;
  f.scale_den = 3;
  f.baseline = 6;
  f.notice = "made for a test\nsecond line";
  f.glyphs['A'].present = true;
  f.glyphs['A'].advance = 6;
  f.glyphs['A'].strokes = {{{0, 0}, {4, 8}}, {{1, 1}}, {{2, 2}, {3, 3}, {4, -1}}};
  f.glyphs['C'].present = true;
  f.glyphs['C'].advance = 3;
  f.glyphs['C'].strokes = {{{1, 5}}};
  // The box has to be fitted after the last stroke is set. It is part of the encoded header, and
  // the tests rely on its limits, such as y from -1 to 8.
  platform::fit_box(f);
  return f;
}

// 15 characters, the newline and 11 more make 27. Rewording the notice without changing this
// number shifts the offsets below off their fields.
constexpr std::size_t kNotice = 27;  // bytes of the little font's notice
constexpr std::size_t kTable = platform::font_file::kHeaderBytes + kNotice;
// Three entries, not two: the table covers the whole run from 'A' to 'C', so the absent 'B' takes
// an entry as well.
constexpr std::size_t kPoints = kTable + 3 * platform::font_file::kGlyphEntryBytes;
constexpr std::size_t kEntryB = kTable + platform::font_file::kGlyphEntryBytes;

// Writes the low byte first, so 5000 (0x1388) is stored as 0x88, 0x13. Both at and at + 1 must lie
// inside the buffer.
void put16(Bytes& b, std::size_t at, unsigned v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

TEST(FontFile, RoundTripKeepsEveryGlyph) {
  const StrokedFont f = little_font();
  const Bytes bytes = platform::encode_font(f);
  ASSERT_EQ(bytes.size(), kPoints + 2 * 9);  // 8 points of 'A' and the dot of 'C'
  const platform::FontLoad load = platform::parse_font(bytes);
  ASSERT_TRUE(load.font) << load.error;
  EXPECT_EQ(*load.font, f);
  EXPECT_EQ(load.font->min_y, -1);
  EXPECT_EQ(load.font->max_y, 8);
}

// One damage to a well-formed file: change edits the bytes in place, and says must occur somewhere
// in the resulting error.
struct Corruption {
  const char* name;
  std::function<void(Bytes&)> change;
  const char* says;  // a part of the error
};

TEST(FontFile, EveryCorruptionIsNamed) {
  // A point takes two bytes, x then y, so kPoints + 6 is point 3, right after the pen-up at 2, and
  // kPoints + 14 is point 7, the last of 'A'. A first code of 254 with three characters would
  // reach 256, one past the limit.
  const Corruption cases[] = {
      {"bad magic", [](Bytes& b) { b[0] = 'X'; }, "does not begin with \"AMSF\""},
      {"unknown version", [](Bytes& b) { b[4] = 2; }, "version is 2"},
      {"cut in the header", [](Bytes& b) { b.resize(10); }, "shorter than its 24-byte header"},
      {"empty file", [](Bytes& b) { b.clear(); }, "0 bytes long"},
      {"cut in the points", [](Bytes& b) { b.pop_back(); }, "but its header asks for"},
      {"a byte too many", [](Bytes& b) { b.push_back(0); }, "but its header asks for"},
      {"no characters", [](Bytes& b) { put16(b, 6, 0); }, "do not lie in 0..255"},
      {"codes past 255", [](Bytes& b) { b[5] = 254; }, "do not lie in 0..255"},
      {"zero scale", [](Bytes& b) { put16(b, 10, 0); }, "zero term"},
      {"empty box", [](Bytes& b) { b[13] = 5; }, "box is empty"},
      {"pen-up mark in the header", [](Bytes& b) { b[15] = 0x80; }, "-128"},
      {"reserved byte", [](Bytes& b) { b[17] = 1; }, "reserved"},
      {"notice too long", [](Bytes& b) { put16(b, 18, 5000); }, "longer than 4096"},
      {"notice with a control byte", [](Bytes& b) { b[24] = 7; }, "unprintable byte (at byte 24)"},
      {"point count past the file", [](Bytes& b) { b[20] = 200; }, "but its header asks for"},
      {"unknown flags", [](Bytes& b) { b[kTable + 7] = 3; }, "character 65 has unknown flags"},
      {"absent glyph with an advance", [](Bytes& b) { b[kEntryB + 6] = 4; }, "character 66 is absent"},
      {"absent glyph with points", [](Bytes& b) { put16(b, kEntryB + 4, 1); }, "character 66 is absent"},
      {"start out of range", [](Bytes& b) { b[kTable] = 100; }, "outside the 9 points"},
      {"count out of range", [](Bytes& b) { put16(b, kTable + 4, 10); }, "outside the 9 points"},
      {"x out of the box", [](Bytes& b) { b[kPoints] = 5; }, "point (5, 0) outside the font's box"},
      {"y out of the box", [](Bytes& b) { b[kPoints + 1] = 9; }, "point (0, 9) outside"},
      {"negative y out of the box", [](Bytes& b) { b[kPoints + 1] = 0xFE; }, "point (0, -2) outside"},
      {"half a pen-up mark", [](Bytes& b) { b[kPoints + 2] = 0x80; }, "half pen-up mark"},
      {"pen-up first", [](Bytes& b) { b[kPoints] = b[kPoints + 1] = 0x80; }, "with no stroke before it"},
      {"two pen-ups in a row", [](Bytes& b) { b[kPoints + 6] = b[kPoints + 7] = 0x80; },
       "no stroke before it"},
      {"pen-up last", [](Bytes& b) { b[kPoints + 14] = b[kPoints + 15] = 0x80; }, "ends with a pen-up mark"},
  };
  const Bytes good = platform::encode_font(little_font());
  // Shows that the undamaged bytes parse, so a refusal below comes from the change alone.
  ASSERT_TRUE(platform::parse_font(good).font);
  for (const Corruption& c : cases) {
    // A fresh copy for each case keeps one damage from hiding the next.
    Bytes b = good;
    c.change(b);
    const platform::FontLoad load = platform::parse_font(b);
    EXPECT_FALSE(load.font) << c.name;
    EXPECT_FALSE(load.missing) << c.name;
    EXPECT_NE(load.error.find(c.says), std::string::npos) << c.name << ": " << load.error;
  }
}

TEST(FontFile, MissingFileIsToldApartFromCorruptOne) {
  testing_support::TempDir dir("fontfile");
  const platform::FontLoad none = platform::load_font_file((dir.path() / "none.fnt").string());
  EXPECT_FALSE(none.font);
  EXPECT_TRUE(none.missing);
  const std::string bad = (dir.path() / "bad.fnt").string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded. Its four bytes are the right magic, so the error is about length.
  std::ofstream(bad, std::ios::binary) << "AMSF";
  const platform::FontLoad corrupt = platform::load_font_file(bad);
  EXPECT_FALSE(corrupt.font);
  EXPECT_FALSE(corrupt.missing);
  EXPECT_NE(corrupt.error.find("shorter than"), std::string::npos);
}

TEST(FontFile, CommittedFontsLoadWithTheirAcknowledgement) {
  for (const char* name : {"triplex.fnt", "small.fnt"}) {
    const platform::FontLoad load =
        platform::load_font_file((testing_support::source_data_dir() / name).string());
    // An assertion, not an expectation, because the lines below dereference load.font.
    ASSERT_TRUE(load.font) << name << ": " << load.error;
    EXPECT_NE(load.font->notice.find("Dr. A. V. Hershey"), std::string::npos) << name;
    EXPECT_NE(load.font->notice.find("James Hurt"), std::string::npos) << name;
    for (int c = 32; c <= 126; ++c)
      EXPECT_TRUE(load.font->glyphs[static_cast<std::size_t>(c)].present) << name << c;
  }
}

}  // namespace

/*
 * Checks the built-in bitmap font byte by byte: builtin_glyph gives a byte's rows or nothing, and
 * builtin_text_width counts a cell either way. Two of the tests gather glyphs in a map keyed by
 * their rows, so a second character with the same picture fails to insert and is reported together
 * with the first.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/builtin_font.h"
#include "platform/cp437.h"

namespace {

using platform::builtin_glyph;
using platform::builtin_text_width;
using platform::kBuiltinCell;

TEST(BuiltinFont, EveryPrintableAsciiByteHasItsOwnGlyph) {
  std::map<std::array<std::uint8_t, kBuiltinCell>, int> seen;
  for (int c = 32; c <= 126; ++c) {
    const auto rows = builtin_glyph(static_cast<std::uint8_t>(c));
    ASSERT_TRUE(rows) << c;
    // Column 7 stays free, so that neighbouring characters never touch.
    for (std::uint8_t r : *rows) EXPECT_EQ(r & 1, 0) << "character " << c;
    const auto [it, fresh] = seen.emplace(*rows, c);
    EXPECT_TRUE(fresh) << "characters " << it->second << " and " << c << " look the same";
  }
  // A space has a glyph, though a blank one, which sets it apart from the bytes that have none.
  EXPECT_EQ(*builtin_glyph(' '), (std::array<std::uint8_t, kBuiltinCell>{}));
}

TEST(BuiltinFont, HungarianLettersAreAccentedCopiesOfTheirBase) {
  const std::pair<const char*, char> letters[] = {{"á", 'a'}, {"é", 'e'}, {"í", 'i'}, {"ó", 'o'},
                                                  {"ö", 'o'}, {"ú", 'u'}, {"ü", 'u'}, {"ô", 'o'},
                                                  {"û", 'u'}, {"É", 'E'}, {"Ö", 'O'}, {"Ü", 'U'}};
  std::map<std::array<std::uint8_t, kBuiltinCell>, std::string> seen;
  for (const auto& [utf8, base] : letters) {
    const std::string cp = platform::cp437_from_utf8(utf8);
    const auto rows = builtin_glyph(static_cast<std::uint8_t>(cp[0]));
    ASSERT_TRUE(rows) << utf8;
    const auto plain = *builtin_glyph(static_cast<std::uint8_t>(base));
    // Small letters keep their body; the accent lies in the rows above it.
    if (base >= 'a') {
      // Rows 0 and 1 may differ from the base letter. Capitals skip this check and need only ink
      // in row 0 and a picture of their own.
      for (std::size_t r = 2; r < kBuiltinCell; ++r) EXPECT_EQ((*rows)[r], plain[r]) << utf8 << " row " << r;
    }
    EXPECT_NE((*rows)[0], 0) << utf8;
    const auto [it, fresh] = seen.emplace(*rows, utf8);
    EXPECT_TRUE(fresh) << it->second << " and " << utf8 << " look the same";
  }
}

TEST(BuiltinFont, BytesWithoutGlyphsTakeACellAndDrawNothing) {
  for (int c : {0, 10, 31, 127, 176, 219, 255})
    EXPECT_FALSE(builtin_glyph(static_cast<std::uint8_t>(c))) << c;
  // A cell is 8 pixels wide: 3 * 8 * 1 = 24 with the glyphless \x01 counted, and 2 * 8 * 3 = 48 at
  // scale 3.
  EXPECT_EQ(builtin_text_width("ab\x01", 1), 24);
  EXPECT_EQ(builtin_text_width("ab", 3), 48);
}

}  // namespace

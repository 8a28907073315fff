/*
 * Checks how text looks on the screen in the built-in font 0 and the stroked fonts 1 and 2, which
 * come from files in the machine's data directory. Most tests draw a sample with ink_of and judge
 * the box of its pixels, or copy the screen and compare it with a later drawing. Those comparisons
 * need each drawing to start from an empty screen, and a copy must be taken before the next ink_of
 * replaces the picture. The last tests cover the fallback to the built-in font when a file is
 * missing or corrupt, and text that has no ink or leaves the screen.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "layout/geometry.h"
#include "platform/builtin_font.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "support/font_fixture.h"

namespace {

using platform::TextStyle;
using testing_support::FontTest;
using testing_support::InkBox;

// The three values are font, direction and size.
const TextStyle kBuiltin{0, 0, 1};
const TextStyle kMoveNumber{1, 0, 1};
const TextStyle kDescription{2, 0, 4};

// Every character the fonts have: ASCII and the composed letters of code page 437.
std::string all_characters() {
  std::string s;
  for (int c = 32; c <= 126; ++c) s.push_back(static_cast<char>(c));
  // With the 95 ASCII characters these 48 make 143; 127 is left out, as it has no glyph.
  for (int c = 128; c <= 175; ++c) s.push_back(static_cast<char>(c));
  return s;
}

class FontDraw : public FontTest {};

TEST_F(FontDraw, ErasingInColourZeroTakesBackEveryPixel) {
  const std::string text = platform::cp437_from_utf8("Ismertető: 28 Játék! ÉÖÜ áéíóöúü ôû {}[]@");
  for (const TextStyle& style :
       {kBuiltin, kMoveNumber, kDescription, TextStyle{1, 0, 3}, TextStyle{2, 0, 7}, TextStyle{0, 0, 2}}) {
    SCOPED_TRACE("font " + std::to_string(style.font) + " size " + std::to_string(style.size));
    // A background of every colour but the text's: strokes change nothing else, the erase only them.
    for (std::size_t i = 0; i < screen().pixels.size(); ++i) {
      // The values run from 1 to 150, so 200 can come only from the text and 0 only from the
      // erase. Pixel 0 gets 1 and pixel 320, one row below, gets 142.
      screen().pixels[i] = static_cast<std::uint8_t>(1 + (i * 7 + i / 320) % 150);
    }
    const auto background = screen().pixels;
    platform::SETTEXTSTYLE(style.font, style.direction, style.size);
    platform::SETCOLOR(200);
    platform::OUTTEXTXY(3, 40, text);
    const auto drawn = screen().pixels;
    int changed = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      if (drawn[i] != background[i]) {
        ++changed;
        EXPECT_EQ(drawn[i], 200) << "pixel " << i;
      }
    }
    // Without this, a text that drew nothing would pass both the check above and the erase below.
    EXPECT_GT(changed, 100);
    platform::SETCOLOR(0);
    platform::OUTTEXTXY(3, 40, text);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      const std::uint8_t expect = drawn[i] == 200 ? 0 : background[i];
      ASSERT_EQ(screen().pixels[i], expect) << "pixel " << i;
    }
  }
}

TEST_F(FontDraw, OutTextDoesNotMoveTheClock) {
  const platform::Micros before = m().now();
  for (int font : {0, 1, 2}) {
    platform::SETTEXTSTYLE(font, 0, 1);
    platform::OUTTEXTXY(10, 10, "Clock");
  }
  // Unlike LINE, which adds kLineCost to the clock, text costs no time in any of the three fonts.
  EXPECT_EQ(m().now(), before);
}

TEST_F(FontDraw, TextHangsFromItsTopLeftCorner) {
  for (const TextStyle& style : {kBuiltin, kMoveNumber, kDescription}) {
    SCOPED_TRACE("font " + std::to_string(style.font));
    const InkBox box = ink_of("HE", style, 100, 50);
    EXPECT_EQ(box.y, 50);  // the capitals' top is the text's top
    // A glyph may have a few blank columns on its left, so the ink can start up to 5 pixels after
    // the text's x, but not before it.
    EXPECT_GE(box.x, 100);
    EXPECT_LE(box.x, 105);
  }
}

TEST_F(FontDraw, MoveNumberIsAboutSixteenPixelsTall) {
  for (const char* number : {"1", "28", "17", "5"}) {
    const InkBox box = ink_of(number, kMoveNumber, layout::kMoveNumber.x, layout::kMoveNumber.y);
    EXPECT_GE(box.h, 14) << number;
    EXPECT_LE(box.h, 18) << number;
    EXPECT_LE(box.x + box.w, 300) << number;
  }
}

TEST_F(FontDraw, SizesScaleProportionally) {
  const InkBox one = ink_of("28", kMoveNumber);
  const InkBox two = ink_of("28", TextStyle{1, 0, 2});
  // Doubling the size need not double the ink to the exact pixel, hence the tolerance of 2.
  EXPECT_NEAR(two.h, 2 * one.h, 2);
  EXPECT_NEAR(two.w, 2 * one.w, 2);
  const InkBox four = ink_of("Mag", kDescription);
  const InkBox eight = ink_of("Mag", TextStyle{2, 0, 8});
  EXPECT_NEAR(eight.h, 2 * four.h, 2);
  EXPECT_NEAR(eight.w, 2 * four.w, 2);
}

TEST_F(FontDraw, SizesOutsideOneToTenDrawAsTheNearestOfThem) {
  for (int font : {0, 1, 2}) {
    SCOPED_TRACE("font " + std::to_string(font));
    ink_of("Ab", TextStyle{font, 0, 1}, 0, 0);
    const auto one = screen().pixels;
    ink_of("Ab", TextStyle{font, 0, 0}, 0, 0);
    // Sizes 0 and -5 must give the same picture as size 1, pixel for pixel, and 32767 the same as
    // size 10.
    EXPECT_EQ(screen().pixels, one);
    ink_of("Ab", TextStyle{font, 0, -5}, 0, 0);
    EXPECT_EQ(screen().pixels, one);
    ink_of("Ab", TextStyle{font, 0, 10}, 0, 0);
    const auto ten = screen().pixels;
    ink_of("Ab", TextStyle{font, 0, 32767}, 0, 0);
    EXPECT_EQ(screen().pixels, ten);
    // The measured width has to use the same limits as the drawing, or text placed by its width
    // would be off.
    EXPECT_EQ(platform::text_width("Ab", TextStyle{font, 0, 32767}),
              platform::text_width("Ab", TextStyle{font, 0, 10}));
  }
}

TEST_F(FontDraw, DescriptionLinesTwelvePixelsApartNeverTouch) {
  // Every glyph of the small font at size 4 lies within 11 rows, so one free row parts two lines.
  for (char ch : all_characters()) {
    const int c = static_cast<std::uint8_t>(ch);
    const InkBox box = ink_of(std::string(1, ch), kDescription, 20, 60);
    EXPECT_LE(box.h, 11) << "character " << c;
    // A blank glyph such as the space has no ink whose position could be checked. For the others,
    // the text's top is row 60 and the ink may reach from row 58 to row 70, which leaves accents
    // two rows above it.
    if (box.h > 0) {
      EXPECT_GE(box.y, 58) << "character " << c;
      EXPECT_LE(box.y + box.h, 71) << "character " << c;
    }
  }
  // Drawn as the description draws them, two full lines leave a free row between them.
  clear();
  // Colours 1 and 2 tell the two lines apart when the rows are searched below.
  platform::draw_text(5, 40, all_characters().substr(0, 60), kDescription, 1);
  platform::draw_text(5, 52, all_characters().substr(60), kDescription, 2);
  int last_row_of_first = 0, first_row_of_second = 200;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (screen().at(x, y) == 1) last_row_of_first = std::max(last_row_of_first, y);
      if (screen().at(x, y) == 2) first_row_of_second = std::min(first_row_of_second, y);
    }
  }
  // The + 1 demands the free row: if the first line ends in row 50, the second may start in row 52
  // but not in row 51.
  EXPECT_LT(last_row_of_first + 1, first_row_of_second);
}

TEST_F(FontDraw, AboutFiftyCharactersOfTextFitInTheDescriptionsWidth) {
  const std::string line = platform::cp437_from_utf8("A játékos és a gép felváltva ejti le a korongjait!");
  // Counted after the conversion, where an accented letter is one byte; in UTF-8 it would count as
  // two. Over 50 characters the limits below mean 5 to 6.2 pixels for each.
  ASSERT_EQ(line.size(), 50u);
  const int width = platform::text_width(line, kDescription);
  EXPECT_LE(width, 310);
  EXPECT_GE(width, 250);
  EXPECT_LE(ink_of(line, kDescription, 5, 4).w, 310);
}

TEST_F(FontDraw, HungarianLettersHaveTheirAccents) {
  // The letters of the description and their base letters, in code page 437.
  const std::pair<const char*, char> letters[] = {{"á", 'a'}, {"é", 'e'}, {"í", 'i'}, {"ó", 'o'},
                                                  {"ö", 'o'}, {"ú", 'u'}, {"ü", 'u'}, {"É", 'E'},
                                                  {"Ö", 'O'}, {"Ü", 'U'}, {"ô", 'o'}, {"û", 'u'}};
  for (const TextStyle& style : {kBuiltin, kMoveNumber, kDescription, TextStyle{1, 0, 3}}) {
    for (const auto& [utf8, base] : letters) {
      const std::string letter = platform::cp437_from_utf8(utf8);
      ASSERT_EQ(letter.size(), 1u);
      SCOPED_TRACE(std::string(utf8) + " in font " + std::to_string(style.font) + " size " +
                   std::to_string(style.size));
      // Font 0 has no stroked glyphs to look up, so it is judged by its pixels alone.
      if (style.font != 0) {
        ASSERT_TRUE(platform::stroked_font(style.font));
        EXPECT_TRUE(platform::stroked_font(style.font)->glyphs[static_cast<std::uint8_t>(letter[0])].present);
      }
      const InkBox accented = ink_of(letter, style);
      const auto accented_pixels = screen().pixels;
      const InkBox plain = ink_of(std::string(1, base), style);
      // The accent stands over the letter, which keeps its width and its baseline; only the i, whose dot
      // gives way to the accent, and capitals pressed down under it may reach no higher than the plain
      // letter.
      EXPECT_NE(accented_pixels, screen().pixels);
      EXPECT_LE(accented.y, plain.y);
      if (base >= 'a' && base != 'i') {
        EXPECT_LT(accented.y, plain.y);
      }
      // y + h is the row just below the ink, so equal sums mean that both letters stand on the
      // same baseline.
      EXPECT_EQ(accented.y + accented.h, plain.y + plain.h);
      EXPECT_NEAR(accented.w, plain.w, 2);
    }
  }
}

TEST_F(FontDraw, AccentsTellTheLettersApart) {
  // ó, ö and ô (the old ő) must differ at the description's size, and so must ú, ü and û.
  for (const char* group : {"óöô", "úüû", "áä", "éë"}) {
    const std::string letters = platform::cp437_from_utf8(group);
    std::vector<std::vector<std::uint8_t>> seen;
    for (char c : letters) {
      ink_of(std::string(1, c), kDescription, 20, 60);
      // The patch is 20 columns by 25 rows around the letter at (20, 60), starting 10 rows above
      // it so that the accent is included. Each patch is compared with all earlier ones of its
      // group, which covers every pair.
      std::vector<std::uint8_t> patch;
      for (int y = 50; y < 75; ++y) {
        for (int x = 15; x < 35; ++x) patch.push_back(screen().at(x, y));
      }
      for (const auto& other : seen) EXPECT_NE(patch, other) << group;
      seen.push_back(patch);
    }
  }
}

TEST_F(FontDraw, MissingFontFileFallsBackToTheBuiltInFontSilently) {
  testing_support::TempDir dir("nofont");
  m().data_dir = dir.path();
  ::testing::internal::CaptureStderr();
  clear();
  platform::draw_text(10, 20, "Lepes 12", kMoveNumber, 200);
  const auto drawn = screen().pixels;
  const std::string said = ::testing::internal::GetCapturedStderr();
  // A missing file is not worth a message, unlike a corrupt one, which the next test expects to be
  // reported.
  EXPECT_EQ(said, "");
  EXPECT_EQ(platform::stroked_font(1), nullptr);
  clear();
  // Drawing directly at the scale builtin_scale gives for font 1, size 1 must produce the very
  // picture the fallback drew.
  platform::draw_builtin_text(10, 20, "Lepes 12", platform::builtin_scale(1, 1), 200);
  EXPECT_EQ(screen().pixels, drawn);
  // The built-in font keeps the size about right: 16 rows for the move number, 8 for the description.
  EXPECT_EQ(ink_of("H", kMoveNumber).h, 14);
  // H inks 7 of the 8 rows of its cell, which makes 14 at the move number's scale of 2 and 7 at
  // the description's scale of 1.
  EXPECT_EQ(ink_of("H", kDescription).h, 7);
  // Two characters of 8 pixels at scale 2: 2 * 8 * 2 = 32.
  EXPECT_EQ(platform::text_width("28", kMoveNumber), 32);
}

TEST_F(FontDraw, CorruptFontFileIsReportedOnceAndFallsBack) {
  testing_support::TempDir dir("badfont");
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before the first draw_text looks for it.
  std::ofstream(dir.path() / "small.fnt", std::ios::binary)
      << "AMSF\x01 and then nonsense that is long enough";
  m().data_dir = dir.path();
  ::testing::internal::CaptureStderr();
  // Three draws and the width below all need the broken font, yet the report may appear just once.
  for (int i = 0; i < 3; ++i) platform::draw_text(5, 4 + 12 * i, "Harom sor", kDescription, 192);
  EXPECT_EQ(platform::text_width("ab", kDescription), 16);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("small.fnt"), std::string::npos) << said;
  EXPECT_NE(said.find("corrupt"), std::string::npos) << said;
  EXPECT_NE(said.find("characters from code"), std::string::npos) << said;
  // The first and the last place of the name are the same when it occurs a single time; the
  // newline count then holds the whole report to one line.
  EXPECT_EQ(said.find("small.fnt"), said.rfind("small.fnt")) << "said more than once: " << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST_F(FontDraw, FontsWithoutFilesUseTheBuiltInFontAtTheirSize) {
  clear();
  // Font 7 has no file, and its size 2 is taken directly as the scale of the built-in font.
  platform::draw_text(0, 0, "Ab", TextStyle{7, 0, 2}, 9);
  const auto drawn = screen().pixels;
  clear();
  platform::draw_builtin_text(0, 0, "Ab", 2, 9);
  EXPECT_EQ(screen().pixels, drawn);
}

TEST_F(FontDraw, EmptyTextAndUnknownBytesDrawNothing) {
  for (const TextStyle& style : {kBuiltin, kMoveNumber, kDescription}) {
    EXPECT_EQ(ink_of("", style).w, 0);
    EXPECT_EQ(ink_of("\x01\x1f\xff", style).w, 0);
  }
}

TEST_F(FontDraw, TextOffTheScreenIsClipped) {
  for (const TextStyle& style : {kBuiltin, kMoveNumber, kDescription}) {
    clear();
    // The first text crosses the right and bottom edges, the second the left and top ones, and the
    // third lies far outside. The ink check at the end makes sure that clipping cuts the text off
    // instead of dropping it whole.
    platform::draw_text(300, 190, "WWWWWWWW", style, 5);
    platform::draw_text(-40, -10, "WWWWWWWW", style, 5);
    platform::draw_text(-100000, 100000, "WWWW", style, 5);
    EXPECT_GT(testing_support::ink_box(screen()).w, 0);
  }
}

}  // namespace

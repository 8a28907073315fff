/*
 * Checks the path from Hershey glyph text to a finished font: parse_jhf turns records into glyphs
 * with edges and strokes, and build_font arranges such glyphs by a recipe. The parser tests use
 * short texts written here, while the last test reads the font files installed on the system and
 * is skipped when the first of them is absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "font_build.h"
#include "hershey.h"

namespace {

using platform::FontPoint;

TEST(Hershey, ReadsEdgesStrokesAndPenUps) {
  // A glyph of edges -8..8 with two strokes, then a glyph with edges only; the first record runs on over a
  // line end, as long records do in these files.
  const std::string text = "  501  6JZRFJ[\n R\nSFZ[\n  502  1MW\n";
  // A coordinate is its character's distance from 'R': J is -8, Z is 8, F is -12 and [ is 9. The
  // count of 6 takes in the edge pair JZ and the pen-up pair " R", which leaves four points in two
  // strokes. The line ends inside the record are not counted.
  const auto glyphs = tools::parse_jhf(text, "test.jhf");
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_EQ(glyphs[0].left, -8);
  EXPECT_EQ(glyphs[0].right, 8);
  ASSERT_EQ(glyphs[0].strokes.size(), 2u);
  EXPECT_EQ(glyphs[0].strokes[0], (platform::Stroke{FontPoint{0, -12}, FontPoint{-8, 9}}));
  EXPECT_EQ(glyphs[0].strokes[1], (platform::Stroke{FontPoint{1, -12}, FontPoint{8, 9}}));
  EXPECT_TRUE(glyphs[1].strokes.empty());
  EXPECT_EQ(glyphs[1].right - glyphs[1].left, 10);
}

// Records are numbered from 1 in the errors, and the file name passed to the parser must appear
// beside the fault.
TEST(Hershey, FaultyRecordsAreNamed) {
  const std::pair<const char*, const char*> cases[] = {
      {"  501  4JZRFJ", "glyph record 1 ends before its 4 pairs"},
      {"  501  1JZ  502", "glyph record 2 is cut short"},
      {"  501 x1JZ", "glyph record 1 has no pair count"},
      {"  501  0", "glyph record 1 has no edge pair"},
      {"  501  2JZ\tF", "glyph record 1 holds a byte that is no coordinate"},
  };
  for (const auto& [text, says] : cases) {
    try {
      tools::parse_jhf(text, "bad.jhf");
      // Reached only when the parser accepts the faulty text, which would otherwise pass
      // unnoticed.
      ADD_FAILURE() << "no error for " << text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("bad.jhf"), std::string::npos) << e.what();
    }
  }
}

TEST(FontBuild, TooFewGlyphsAreRefused) {
  const std::vector<tools::HersheyGlyph> few(10);
  EXPECT_THROW(tools::build_font(few, tools::small_recipe()), std::runtime_error);
}

TEST(FontBuild, ComposedLettersAreAllPresent) {
  const char* path = "/usr/share/hershey-fonts/rowmans.jhf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is missing (package hershey-fonts-data)";
  for (const tools::FontRecipe& recipe : {tools::small_recipe(), tools::triplex_recipe()}) {
    const auto font = tools::build_font(
        tools::read_jhf(recipe.name == "small" ? path : "/usr/share/hershey-fonts/rowmant.jhf"), recipe);
    for (int code : tools::composed_codes()) {
      EXPECT_TRUE(font.glyphs[static_cast<std::size_t>(code)].present) << recipe.name << " " << code;
      EXPECT_FALSE(font.glyphs[static_cast<std::size_t>(code)].strokes.empty()) << recipe.name << " " << code;
    }
    // Starts at 33 because the space, 32, is not held to this check here.
    for (int c = 33; c <= 126; ++c) EXPECT_GT(font.glyphs[static_cast<std::size_t>(c)].advance, 0) << c;
    // The small font is fitted to the pixels of size 4: whole pixels of three units each.
    if (recipe.grid != 0) {
      // The test for a grid of zero above also guards this remainder against division by zero.
      for (const auto& g : font.glyphs) EXPECT_EQ(g.advance % recipe.grid, 0);
    }
  }
}

}  // namespace

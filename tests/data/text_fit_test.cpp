// Words that fit: every text drawn into the pictures, in every language, keeps inside the space the game's
// own text has there, measured in the stroked fonts the game draws with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/font_file.h"
#include "platform/machine.h"
#include "screens.h"
#include "support/data_fixture.h"
#include "texts/texts.h"

namespace {

platform::StrokedFont font(const char* name) {
  platform::FontLoad load = platform::load_font_file((testing_support::source_data_dir() / name).string());
  if (!load.font) throw std::runtime_error(std::string(name) + ": " + load.error);
  return std::move(*load.font);
}

// Every text of every picture of the language, drawn on a machine of the test's own.
tools::TextLog drawn_texts(const texts::Texts& words) {
  platform::Machine machine(nullptr);
  const platform::StrokedFont triplex = font("triplex.fnt");
  const platform::StrokedFont small = font("small.fnt");
  const tools::Fonts fonts{triplex, small};
  tools::TextLog log;
  // A text that leaves its box stops the drawing; the log then ends with it.
  try {
    tools::draw_opening(fonts, words, &log);
    tools::draw_menu(fonts, words, &log);
    tools::draw_board(fonts, words, &log);
    for (const tools::Result r :
         {tools::Result::player_won, tools::Result::computer_won, tools::Result::draw}) {
      tools::draw_result(fonts, r, words, &log);
    }
    tools::fit_description(fonts, words, &log);
  } catch (const std::logic_error& e) {
    ADD_FAILURE() << e.what();
  }
  return log;
}

bool inside(const tools::TextBox& ink, const tools::TextBox& box) {
  return ink.x0 <= ink.x1 && ink.x0 >= box.x0 && ink.y0 >= box.y0 && ink.x1 <= box.x1 && ink.y1 <= box.y1;
}

TEST(TextFit, EveryDrawnTextKeepsInsideItsBox) {
  for (const texts::Language l : texts::languages()) {
    const texts::Texts& words = texts::of(l);
    const tools::TextLog log = drawn_texts(words);
    // The opening's 8 texts, the menu's 12, the board's 9, two for each result and the description's lines.
    EXPECT_EQ(log.size(), 8u + 12u + 9u + 6u + texts::kDescriptionLines) << words.code;
    for (const tools::DrawnText& t : log) {
      EXPECT_TRUE(inside(t.ink, t.box))
          << words.code << ": \"" << t.text << "\" (" << t.what << ") covers (" << t.ink.x0 << ", "
          << t.ink.y0 << ")..(" << t.ink.x1 << ", " << t.ink.y1 << "), its box (" << t.box.x0 << ", "
          << t.box.y0 << ")..(" << t.box.x1 << ", " << t.box.y1 << ")";
    }
  }
}

// Each language's texts stand where the game's own do, in the same boxes.
TEST(TextFit, EveryLanguageHasTheGamesBoxes) {
  const tools::TextLog own = drawn_texts(texts::hungarian());
  for (const texts::Language l : texts::languages()) {
    const tools::TextLog log = drawn_texts(texts::of(l));
    ASSERT_EQ(log.size(), own.size()) << texts::of(l).code;
    for (std::size_t i = 0; i < log.size(); ++i) {
      EXPECT_EQ(log[i].what, own[i].what) << i;
      EXPECT_EQ(log[i].box.x0, own[i].box.x0) << log[i].what;
      EXPECT_EQ(log[i].box.y0, own[i].box.y0) << log[i].what;
      EXPECT_EQ(log[i].box.x1, own[i].box.x1) << log[i].what;
      EXPECT_EQ(log[i].box.y1, own[i].box.y1) << log[i].what;
    }
  }
}

// The measure finds a text too wide: the box of the Hungarian move label is too narrow for a long word.
TEST(TextFit, ATextTooWideStopsTheDrawing) {
  texts::Texts words = texts::english();
  words.move_label = "Move number of this game:";
  platform::Machine machine(nullptr);
  const platform::StrokedFont triplex = font("triplex.fnt");
  const platform::StrokedFont small = font("small.fnt");
  const tools::Fonts fonts{triplex, small};
  tools::TextLog log;
  EXPECT_THROW(tools::draw_board(fonts, words, &log), std::logic_error);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().what, "the move number's label");
  EXPECT_FALSE(inside(log.back().ink, log.back().box));
}

}  // namespace

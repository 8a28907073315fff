// The description text's lines and the menu's mouse bands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/description.h"
#include "screen/title_menu.h"

namespace {

TEST(DescriptionLines, LineEndsCtrlZAndLongLines) {
  // 300 characters, with the letter changing after the 255th: a b in the result would show that
  // the cut is in the wrong place or that the rest became a line of its own.
  const std::string l300 = std::string(255, 'a') + std::string(45, 'b');
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  // A line end closes a line and does not open another, so "one\rtwo\r" gives two lines, not
  // three. Ctrl-Z drops everything after it, but keeps the characters already read on its line, if
  // there are some.
  const std::vector<Case> cases = {
      {"empty file", "", {}},
      {"CR ends a line", "one\rtwo\r", {"one", "two"}},
      {"LF after CR belongs to the line end", "one\r\ntwo\r\n", {"one", "two"}},
      {"a lone LF is a character", "one\ntwo\n", {"one\ntwo\n"}},
      {"LF after CR LF starts the next line", "one\r\n\ntwo", {"one", "\ntwo"}},
      {"an empty line leaves a gap", "one\r\n\r\nthree", {"one", "", "three"}},
      {"last line without a line end", "one\r\ntwo", {"one", "two"}},
      {"Ctrl-Z ends the text", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
      {"Ctrl-Z at the start of a line", "one\r\n\x1Atwo", {"one"}},
      {"the first 255 of a long line", l300 + "\r\nnext\r\n", {std::string(255, 'a'), "next"}},
      {"exactly 255", std::string(255, 'c') + "\r", {std::string(255, 'c')}},
      {"a long line without line end", l300, {std::string(255, 'a')}},
      {"CR CR", "\r\r", {"", ""}},
      {"bytes above 127 pass", "\x94\xA0\r", {"\x94\xA0"}},
  };
  for (const auto& c : cases) EXPECT_EQ(screen::description_lines(c.text), c.lines) << c.name;
}

// Guards against a fixed limit on lines; the final CR LF must not add an empty 41st.
TEST(DescriptionLines, FortyLinesAreAllRead) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  const auto lines = screen::description_lines(text);
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_EQ(lines.back(), "line 40");
}

TEST(MenuBands, RowsChooseTopDown) {
  struct Case {
    std::int16_t row;
    char ch;
  };
  // Each band is tested at its first and last row, with the rows just outside: 85 is still 'j', 86
  // already 'i'. 27 is the Esc character, and a blank means no choice.
  const Case cases[] = {{-1, ' '},  {0, ' '},   {59, ' '},  {60, 'j'},  {85, 'j'},
                        {86, 'i'},  {112, 'i'}, {113, 27},  {120, 27},  {139, 27},
                        {140, 'd'}, {165, 'd'}, {166, ' '}, {199, ' '}, {32767, ' '}};
  for (const auto& c : cases) EXPECT_EQ(screen::menu_band(c.row), c.ch) << c.row;
}

}  // namespace

// What the comfort controls' screens say beyond the classic game's: each screen run with the classic and the
// comfort controls on the committed data, the two pictures differing only where the comfort controls draw
// (the keys' reminder, the line on how to go on, the winning four); the lines found by the rules; the texts
// fitting their places.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "layout/geometry.h"
#include "platform/cp437.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "rules/win.h"
#include "screen/hints.h"
#include "support/font_fixture.h"
#include "support/run_support.h"
#include "texts/texts.h"

namespace {

using flow_test::RunSetup;

// The keys of the player's moves into the given columns, one move every 2 s from 3 s on: '+' presses from
// the column of the previous drop (the first marker stands over column 1), then space.
std::string moves(const std::string& columns) {
  std::string out;
  int marker = 1;
  for (std::size_t n = 0; n < columns.size(); ++n) {
    const int column = columns[n] - '0';
    const std::string at = "at " + std::to_string(3000 + 2000 * n);
    for (int k = 0; k < (column - marker + 7) % 7; ++k) out += at + " key +\n";
    out += at + " key space\n";
    marker = column;
  }
  return out;
}

// The screen at the script's snapshot "shot".
std::optional<platform::Screen> snapshot(const std::string& script, const screen::Controls& controls) {
  std::optional<platform::Screen> shot;
  RunSetup setup;
  setup.data = testing_support::source_data_dir();
  setup.clock = platform::TimeOfDay{12, 0, 0, 0};
  setup.controls = controls;
  setup.on_snap = [&shot](const std::string&, const platform::Machine& m) { shot = m.screen; };
  flow_test::run_script(script, setup);
  return shot;
}

bool inside(const layout::Corners& r, int x, int y) {
  return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
}

struct Screen {
  const char* name;
  std::string script;       // snaps "shot"
  layout::Corners changed;  // where the comfort controls draw, besides a winning four
  bool player_won = false;  // the player's four is marked
  bool computer_won = false;
};

void PrintTo(const Screen& s, std::ostream* os) {
  *os << s.name;
}

class ComfortScreens : public ::testing::TestWithParam<Screen> {};

TEST_P(ComfortScreens, DifferFromTheClassicOnlyWhereTheComfortControlsDraw) {
  const Screen& s = GetParam();
  const auto classic = snapshot(s.script, screen::Controls::classic());
  const auto comfort = snapshot(s.script, screen::Controls::comfort());
  ASSERT_TRUE(classic && comfort);
  EXPECT_EQ(classic->palette, comfort->palette);
  // The four's band: the box of the winner's newest piece and the cells three away from it.
  std::optional<layout::Corners> four;
  if (s.player_won || s.computer_won) four = layout::Corners{0, 0, 145, 199};
  int differing = 0;
  int outside = 0;
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      if (classic->at(x, y) == comfort->at(x, y)) continue;
      ++differing;
      if (!inside(s.changed, x, y) && !(four && inside(*four, x, y))) ++outside;
    }
  }
  EXPECT_GT(differing, 100) << "the comfort controls draw something";
  EXPECT_EQ(outside, 0) << "pixels changed outside the comfort controls' places";
}

TEST_P(ComfortScreens, MarkTheWinningFourOnlyOnAWin) {
  const Screen& s = GetParam();
  const auto classic = snapshot(s.script, screen::Controls::classic());
  const auto comfort = snapshot(s.script, screen::Controls::comfort());
  ASSERT_TRUE(classic && comfort);
  constexpr std::uint8_t kWhite = 15;
  // The board's part of the screen: white there only where the four is marked.
  int white_classic = 0;
  int white_comfort = 0;
  for (int y = layout::row_y(1); y < layout::row_y(8) + layout::kPieceHeight; ++y) {
    for (int x = layout::column_x(1); x < layout::column_x(7) + layout::kPieceWidth; ++x) {
      white_classic += classic->at(x, y) == kWhite;
      white_comfort += comfort->at(x, y) == kWhite;
    }
  }
  EXPECT_EQ(white_classic, 0);
  if (s.player_won || s.computer_won) {
    EXPECT_GT(white_comfort, 3 * 3 * layout::kPieceWidth) << "a band through four cells";
  } else {
    EXPECT_EQ(white_comfort, 0);
  }
}

const layout::Corners kGoOnBand = layout::kOwnersBand;

INSTANTIATE_TEST_SUITE_P(
    Screens, ComfortScreens,
    ::testing::Values(Screen{"Board", "at 0 key j\nat 1500 snap shot\nat 1600 key esc\nat 1700 key esc\n",
                             layout::kKeyReminder},
                      Screen{"PlayerWon",
                             "at 0 key j\n" + moves("122134232121355445") +
                                 "at 38900 snap shot\nat 39000 key esc\nat 40000 key esc\n",
                             kGoOnBand, true, false},
                      Screen{"ComputerWon",
                             "at 0 key j\n" + moves("14544716") +
                                 "at 18900 snap shot\nat 19000 key esc\nat 20000 key esc\n",
                             kGoOnBand, false, true},
                      Screen{"Draw",
                             "at 0 key j\n" + moves("1221342321213554445476667677") +
                                 "at 58900 snap shot\nat 59000 key esc\nat 61000 key esc\n",
                             kGoOnBand},
                      Screen{"Description", "at 0 key i\nat 300 snap shot\nat 400 key esc\nat 500 key esc\n",
                             layout::kDescriptionGoOn}),
    [](const ::testing::TestParamInfo<Screen>& p) { return std::string(p.param.name); });

// Boards as rows of text from the top, 'x' the side's piece; the cell of the newest piece, and the line
// expected through it.
TEST(CompletedLine, FindsTheFourThroughTheNewestPiece) {
  struct Case {
    const char* name;
    std::vector<const char*> rows;  // 8 rows of 7
    rules::CellPosition newest;
    std::optional<rules::LineOfFour> line;
  };
  const std::vector<Case> cases = {
      {"across, the newest at the right end",
       {".......", ".......", ".......", ".......", ".......", ".......", ".......", "...xxxx"},
       {7, 8},
       rules::LineOfFour{{{7, 8}, {6, 8}, {5, 8}, {4, 8}}}},
      {"up and down",
       {".......", ".......", ".......", ".......", "x......", "x......", "x......", "x......"},
       {1, 5},
       rules::LineOfFour{{{1, 5}, {1, 6}, {1, 7}, {1, 8}}}},
      {"rising, the newest second from the bottom",
       {".......", ".......", ".......", ".......", "....x..", "...x...", "..x....", ".x....."},
       {3, 7},
       rules::LineOfFour{{{3, 7}, {2, 8}, {4, 6}, {5, 5}}}},
      {"falling",
       {".......", ".......", ".......", ".......", "x......", ".x.....", "..x....", "...x..."},
       {1, 5},
       rules::LineOfFour{{{1, 5}, {2, 6}, {3, 7}, {4, 8}}}},
      {"three are no line",
       {".......", ".......", ".......", ".......", ".......", ".......", ".......", "xxx...."},
       {3, 8},
       std::nullopt},
      {"a gap is no line",
       {".......", ".......", ".......", ".......", ".......", ".......", ".......", "xx.xx.."},
       {5, 8},
       std::nullopt},
  };
  for (const Case& c : cases) {
    rules::TABLA board{};
    for (int r = 1; r <= rules::HOSSZ; ++r) {
      for (int col = 1; col <= rules::SZEL; ++col) {
        board[static_cast<std::size_t>(col)][static_cast<std::size_t>(r)] =
            c.rows[static_cast<std::size_t>(r - 1)][col - 1] == 'x' ? 1 : 0;
      }
    }
    EXPECT_EQ(rules::completed_line(board, c.newest.c, c.newest.r), c.line) << c.name;
    EXPECT_EQ(rules::completes_line(board, c.newest.c, c.newest.r), c.line.has_value()) << c.name;
    rules::LandingRows landing{};
    landing.fill(static_cast<std::int8_t>(rules::HOSSZ));
    landing[static_cast<std::size_t>(c.newest.c)] = static_cast<std::int8_t>(c.newest.r - 1);
    EXPECT_EQ(rules::winning_line(board, landing, c.newest.c), c.line) << c.name;
  }
  EXPECT_EQ(rules::winning_line(rules::TABLA{}, rules::LandingRows{}, 0), std::nullopt) << "no column";
}

class ComfortTexts : public testing_support::FontTest {};

TEST_F(ComfortTexts, FitTheirPlacesInEveryLanguage) {
  const platform::TextStyle small{platform::SMALLFONT, platform::HORIZDIR, 4};
  auto width = [&](std::string_view utf8) {
    return platform::text_width(platform::cp437_from_utf8(utf8), small);
  };
  for (const texts::Language l : texts::languages()) {
    const texts::Texts& words = texts::of(l);
    for (const std::string_view line : words.comfort_keys) {
      EXPECT_LE(layout::kKeyReminderTextX + width(line) + 1, layout::kKeyReminder.x2) << line;
    }
    const std::string one_line = std::string(words.go_on[0]) + " " + std::string(words.go_on[1]);
    EXPECT_LE(width(one_line) + 1, layout::kOwnersBand.width() - 4) << one_line;
    for (const std::string_view part : words.go_on) {
      EXPECT_LE(width(part), layout::kDescriptionGoOn.width() - 4) << part;
    }
  }
}

}  // namespace

// The texts of what is said of the game, and the board as a backend is shown it.
#include "screen/announce.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "platform/trace.h"
#include "platform/trace_writer.h"
#include "rules/board.h"
#include "support/case_name.h"
#include "texts/texts.h"

namespace {

using texts::Language;

// One call of fill_announcement and the text it must give. A case sets column, row and cells even
// when its pattern has no place for them, so a value without a place must leave no mark on the
// result.
struct FillCase {
  std::string name;
  std::string pattern;
  int column;
  int row;
  std::string cells;
  std::string expected;
};

class FillAnnouncement : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillAnnouncement, PutsInEachPlace) {
  const FillCase& c = GetParam();
  EXPECT_EQ(screen::fill_announcement(c.pattern, c.column, c.row, c.cells), c.expected);
}

// ValueHoldsAPlaceName pins that a value put in is not searched for places again: with column 2
// and the cells text "{col}", the pattern "{cells} {col}" gives "{col} 2", where filling {cells}
// first and then {col} over the whole string would give "2 2". An unknown place stays as written,
// braces included.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FillAnnouncement,
    ::testing::Values(FillCase{"NoPlaces", "Menu.", 3, 4, "", "Menu."},
                      FillCase{"ColumnAndRow", "column {col}, row {row}", 3, 4, "", "column 3, row 4"},
                      FillCase{"PlaceTwice", "{col}{col}", 7, 0, "", "77"},
                      FillCase{"Cells", "Four: {cells}.", 0, 0, "a, b", "Four: a, b."},
                      FillCase{"ValueHoldsAPlaceName", "{cells} {col}", 2, 0, "{col}", "{col} 2"},
                      FillCase{"UnknownPlaceKept", "{what}", 1, 1, "", "{what}"}),
    testing_support::CaseName());

// The board counts its rows from the top, so HOSSZ is the bottom row, while the spoken rows start
// at 1 from the bottom.
TEST(RowFromBottom, CountsFromTheBottom) {
  EXPECT_EQ(screen::row_from_bottom(rules::HOSSZ), 1);
  EXPECT_EQ(screen::row_from_bottom(1), rules::HOSSZ);
}

TEST(AnnouncementTexts, EveryLanguageHasEveryTextAndItsPlaces) {
  for (const Language l : texts::languages()) {
    const texts::Announcements& a = texts::of(l).say;
    // These texts have no value to put in, so a brace in one of them would be spoken as it stands.
    for (const std::string_view s :
         {a.opening, a.menu, a.description, a.game_computer_first, a.demo, a.draw, a.cells_joiner}) {
      EXPECT_FALSE(s.empty());
      EXPECT_EQ(s.find('{'), std::string_view::npos) << s;
    }
    // Only the presence of the places is checked, not their order, which leaves each language free
    // to word the sentence its own way. A translation without a place would lose the number
    // silently.
    for (const std::string_view s : {a.player_drop, a.computer_drop, a.cell}) {
      EXPECT_NE(s.find("{col}"), std::string_view::npos) << s;
      EXPECT_NE(s.find("{row}"), std::string_view::npos) << s;
    }
    EXPECT_NE(a.marker.find("{col}"), std::string_view::npos);
    EXPECT_NE(a.game_player_first.find("{col}"), std::string_view::npos);
    EXPECT_NE(a.player_won.find("{cells}"), std::string_view::npos);
    EXPECT_NE(a.computer_won.find("{cells}"), std::string_view::npos);
  }
}

TEST(AnnouncementTexts, SayDropsAndResultsInEachLanguage) {
  const texts::Texts& en = texts::english();
  EXPECT_EQ(screen::drop_text(en, true, 3, rules::HOSSZ), "You: column 3, row 1.");
  EXPECT_EQ(screen::drop_text(en, false, 4, 1), "Computer: column 4, row 8.");
  EXPECT_EQ(screen::marker_text(en, 5), "Column 5.");
  // Each cell is a column and a board row, so {2, 8} is spoken as column 2 row 1. The cells are
  // named in the order the line holds them.
  const rules::LineOfFour line{{{2, 8}, {3, 8}, {4, 8}, {5, 8}}};
  EXPECT_EQ(screen::result_text(en, screen::Result::player_won, line),
            "You won! The four: column 2 row 1, column 3 row 1, column 4 row 1, column 5 row 1.");
  EXPECT_EQ(screen::result_text(en, screen::Result::draw, std::nullopt), en.say.draw);
  EXPECT_EQ(screen::drop_text(texts::hungarian(), true, 3, rules::HOSSZ), "Te: 3. oszlop, 1. sor.");
  EXPECT_EQ(screen::game_begins_text(en, false, 6),
            "A new game. You move first; the marker is over column 6.");
  // When the computer begins, the column passed in does not show: the text has no place for it.
  EXPECT_EQ(screen::game_begins_text(en, true, 6), en.say.game_computer_first);
}

TEST(AnnouncementTexts, DescriptionReadsAsItsLinesWithoutTheirGaps) {
  for (const Language l : texts::languages()) {
    const texts::Texts& words = texts::of(l);
    const std::string s = screen::description_text(words);
    EXPECT_TRUE(s.starts_with(std::string(words.say.description) + " ")) << s;
    // Two spaces in a row would mean that a line's indentation or an empty line had got into the
    // joined text.
    EXPECT_EQ(s.find("  "), std::string::npos) << s;
    EXPECT_NE(s.find(words.description[0]), std::string::npos);
  }
}

TEST(BoardView, GivesEachCellsOwnerFromTheBottom) {
  rules::GameState g;
  rules::board_reset(g);
  g.JATEKOS[3][rules::HOSSZ] = 1;
  g.GEP[3][rules::HOSSZ - 1] = 1;
  // The column's next free row, just above the two pieces, which keeps the state consistent with
  // the boards.
  g.LEGFELSO[3] = static_cast<std::int8_t>(rules::HOSSZ - 2);
  platform::BoardView v = screen::board_view(g, 4);
  EXPECT_EQ(v.cells[3][1], platform::BoardView::player);
  EXPECT_EQ(v.cells[3][2], platform::BoardView::computer);
  EXPECT_EQ(v.cells[3][3], platform::BoardView::empty);
  EXPECT_EQ(v.marker, 4);
  // In the demonstration the boards are exchanged while the other side moves: the owners stay.
  std::swap(g.JATEKOS, g.GEP);
  // The flag must go with the swap: JATEKOS now holds the computer's piece, and only the flag
  // tells board_view to read the two boards the other way round.
  g.sides_exchanged = true;
  v = screen::board_view(g, 0);
  EXPECT_EQ(v.cells[3][1], platform::BoardView::player);
  EXPECT_EQ(v.cells[3][2], platform::BoardView::computer);
}

// A backend that keeps what it is told.
class Listener : public platform::Backend {
 public:
  std::vector<std::string> said;
  host::Status probe_display() override { return std::nullopt; }
  host::Status enter_graphics(platform::Machine&) override { return std::nullopt; }
  platform::Micros run_until(platform::Machine&, platform::Micros now) override { return now; }
  platform::Micros wait_for_input(platform::Machine&, platform::Micros now) override { return now; }
  void speaker(platform::Micros, std::uint32_t) override {}
  void cursor(bool) override {}
  platform::TimeOfDay time_of_day(platform::Micros) override { return {}; }
  void leave_graphics() override {}
  void text_line(int, int, std::string_view) override {}
  int finish(platform::Micros, int code) override { return code; }
  // The text is copied into a string, since the view need not outlive the call.
  void say(std::string_view text) override { said.emplace_back(text); }
};

TEST(Say, TheTraceKeepsItOnlyWhenAskedAndTheBackendAlwaysHearsIt) {
  for (const bool asked : {false, true}) {
    Listener backend;
    // platform::say is given no machine, so one with this backend has to exist before the call.
    platform::Machine m(&backend);
    std::ostringstream out;
    platform::Trace trace(out);
    trace.announcements = asked;
    m.trace = &trace;
    platform::say("Vesztettél! \"ő\"\n");
    EXPECT_EQ(backend.said, std::vector<std::string>{"Vesztettél! \"ő\"\n"});
    EXPECT_EQ(out.str(), asked ? "{\"t\":0,\"ev\":\"say\",\"text\":\"Vesztettél! \\\"ő\\\"\\u000a\"}\n" : "");
  }
}

}  // namespace

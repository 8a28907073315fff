// The classic controls' quirks and the comfort controls that smooth them: one script a quirk, run with the
// default controls and with the comfort controls, each showing its own behaviour in the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "screen/controls.h"
#include "support/fixture_data.h"
#include "support/run_support.h"

namespace {

using flow_test::RunResult;
using flow_test::RunSetup;

// Keeps the trace's order, since the tests compare whole sequences: {"description", "quit"} passes
// only if nothing else was chosen before, between or after.
std::vector<std::string> menu_choices(const RunResult& r) {
  std::vector<std::string> out;
  for (const auto& e : r.of("menu")) out.push_back(e.str("choice"));
  return out;
}

// Counts only drops whose side is "player", in trace order: a reply in column 4 between two player
// drops in column 1 still gives {1, 1}.
std::vector<int> player_columns(const RunResult& r) {
  std::vector<int> out;
  for (const auto& e : r.of("drop")) {
    if (e.str("side") == "player") out.push_back(static_cast<int>(e.num("col")));
  }
  return out;
}

// Both sets of controls get the same script, so a difference between the traces comes from the
// controls alone. Times are in milliseconds and must suit both runs, which can be on different
// screens when a key arrives.
struct Quirk {
  const char* name;
  const char* script;
  // What the trace of each run must show.
  std::function<void(const RunResult&)> classic;
  std::function<void(const RunResult&)> comfort;
};

void PrintTo(const Quirk& quirk, std::ostream* os) {
  *os << quirk.name;
}

// Menu lines, as pointer rows: play 60..85, description 86..112, quit 113..139, demonstration 140..165.
const std::vector<Quirk>& quirks() {
  static const std::vector<Quirk> table = {
      {"ClickThatChoosesPlayDropsAtOnceOnlyInClassic",
       "at 0 key space\n"  // the opening ends; the menu ignores the space
       "at 1000 mouse 320 70\n"
       "at 1000 press left\n"  // play, and the button stays down
       "at 3000 release left\n"
       "at 5000 key esc\n"
       "at 6000 key esc\n",
       [](const RunResult& r) { EXPECT_FALSE(player_columns(r).empty()) << "the held click drops"; },
       [](const RunResult& r) {
         EXPECT_TRUE(player_columns(r).empty()) << "the held click counts only after its release";
         EXPECT_EQ(menu_choices(r), (std::vector<std::string>{"play", "quit"}));
       }},
      {"EscAfterTheDescriptionQuitsOnlyInClassic",
       "at 0 key i\n"
       "at 1000 key esc\n"
       "at 2000 key j\n"
       "at 3000 key esc\n"
       "at 4000 key esc\n",
       [](const RunResult& r) {
         EXPECT_EQ(menu_choices(r), (std::vector<std::string>{"description", "quit"}));
       },
       [](const RunResult& r) {
         EXPECT_EQ(menu_choices(r), (std::vector<std::string>{"description", "play", "quit"}));
       }},
      {"EscOnAnEndScreenQuitsOnlyInClassic",
       "at 0 key d\n"         // the demonstration plays to its end screen by itself
       "at 600000 key esc\n"  // long after the end screen began
       "at 601000 key j\n"
       "at 602000 key esc\n"
       "at 603000 key esc\n",
       [](const RunResult& r) {
         EXPECT_EQ(r.count("screen"), 1);
         EXPECT_EQ(menu_choices(r), (std::vector<std::string>{"demo", "quit"}));
       },
       [](const RunResult& r) {
         EXPECT_EQ(r.count("screen"), 1);
         EXPECT_EQ(menu_choices(r), (std::vector<std::string>{"demo", "play", "quit"}));
       }},
      {"HeldButtonOnTheDescriptionLineChoosesOnceOnlyInComfort",
       "at 0 key space\n"
       "at 1000 mouse 320 100\n"
       "at 1000 press left\n"
       "at 3000 release left\n"
       "at 4000 key esc\n"
       "at 5000 key esc\n"
       "at 6000 key esc\n",
       [](const RunResult& r) {
         const auto choices = menu_choices(r);
         EXPECT_GT(std::count(choices.begin(), choices.end(), "description"), 1)
             << "description and menu in turn";
       },
       [](const RunResult& r) {
         EXPECT_EQ(menu_choices(r), (std::vector<std::string>{"description", "quit"}));
       }},
      {"TwoQuickSpacesPlayTwoMovesOnlyInClassic",
       "at 0 key j\n"
       "at 1000 key space\n"
       "at 1001 key space\n"  // typed while the first piece falls
       "at 5000 key esc\n"
       "at 6000 key esc\n",
       [](const RunResult& r) {
         EXPECT_EQ(player_columns(r), (std::vector<int>{1, 1}));
       },
       [](const RunResult& r) { EXPECT_EQ(player_columns(r), (std::vector<int>{1})); }},
      {"AClickReleasedBeforeTheGameLooksDropsOnlyInComfort",
       "at 0 key j\n"
       "at 3000 press left\n"  // press and release come in with one call, as a quick tap may
       "at 3000 release left\n"
       "at 5000 key esc\n"
       "at 6000 key esc\n",
       [](const RunResult& r) {
         EXPECT_TRUE(player_columns(r).empty()) << "the button was up when looked at";
       },
       [](const RunResult& r) { EXPECT_EQ(player_columns(r), (std::vector<int>{1})); }},
      {"MouseMovesTheMarkerByMotionInClassicAndToThePointersColumnInComfort",
       "at 0 key j\n"
       "at 1000 mouse 560 100\n"  // far right: pixel 280, beside the board's last column
       "at 1100 press left\n"
       "at 1200 release left\n"
       "at 5000 key esc\n"
       "at 6000 key esc\n",
       [](const RunResult& r) { EXPECT_EQ(player_columns(r), (std::vector<int>{2})) << "one step right"; },
       [](const RunResult& r) { EXPECT_EQ(player_columns(r), (std::vector<int>{7})); }},
      {"MouseWrapsFromTheFirstColumnToTheLastOnlyInClassic",
       "at 0 key j\n"
       "at 1000 mouse 0 100\n"  // to the left of column 1
       "at 1100 press left\n"
       "at 1200 release left\n"
       "at 5000 key esc\n"
       "at 6000 key esc\n",
       [](const RunResult& r) { EXPECT_EQ(player_columns(r), (std::vector<int>{7})); },
       [](const RunResult& r) { EXPECT_EQ(player_columns(r), (std::vector<int>{1})); }},
      {"ArrowsDownAndDigitsDoNothingInClassic",
       "at 0 key j\n"
       "at 1000 key right\n"
       "at 1000 key right\n"
       "at 1000 key down\n"  // drops in column 3
       "at 5000 key left\n"  // the marker starts over column 3: to 2, and no further than 1
       "at 5000 key left\n"
       "at 5000 key left\n"
       "at 5000 key enter\n"
       "at 9000 key 6\n"
       "at 9000 key enter\n"
       "at 13000 key esc\n"
       "at 14000 key esc\n",
       [](const RunResult& r) { EXPECT_TRUE(player_columns(r).empty()); },
       [](const RunResult& r) {
         EXPECT_EQ(player_columns(r), (std::vector<int>{3, 1, 6}));
       }},
      // A finger has its own rules whatever the controls: a tap right of the board (on the move's counter,
      // pixel 200) drops nothing, a tap on column 4 drops there. The game is chosen by a tap on its line.
      {"TapBesideTheBoardDropsNothing",
       "at 0 key space\n"
       "at 1000 mouse 320 72 finger\n"
       "at 1000 press left finger\n"
       "at 1010 release left finger\n"
       "at 8000 mouse 400 100 finger\n"
       "at 8000 press left finger\n"
       "at 8010 release left finger\n"
       "at 10000 mouse 148 100 finger\n"
       "at 10000 press left finger\n"
       "at 10010 release left finger\n"
       "at 14000 key esc\n"
       "at 15000 key esc\n",
       [](const RunResult& r) { EXPECT_EQ(player_columns(r), (std::vector<int>{4})); },
       [](const RunResult& r) { EXPECT_EQ(player_columns(r), (std::vector<int>{4})); }},
  };
  return table;
}

class Controls : public ::testing::TestWithParam<Quirk> {
 protected:
  RunResult run(const screen::Controls& controls) {
    RunSetup setup;
    setup.data = data_.dir();
    setup.controls = controls;
    return flow_test::run_script(GetParam().script, setup);
  }
  flow_test::FixtureData data_;
};

TEST_P(Controls, ClassicByDefault) {
  const RunResult r = run(screen::Controls::classic());
  GetParam().classic(r);
  EXPECT_EQ(r.of("exit").size(), 1u);
}

TEST_P(Controls, ComfortWithTheOption) {
  const RunResult r = run(screen::Controls::comfort());
  GetParam().comfort(r);
  ASSERT_EQ(r.of("exit").size(), 1u);
  // Shows the last 2000 characters of the trace on failure: a trace of 5000 starts at 3000, a
  // shorter one at 0. Without the test the unsigned subtraction would wrap and substr would throw.
  EXPECT_EQ(r.code, 0) << r.trace.substr(r.trace.size() > 2000 ? r.trace.size() - 2000 : 0);
}

// The quirk's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Quirks, Controls, ::testing::ValuesIn(quirks()),
                         [](const ::testing::TestParamInfo<Quirk>& quirk) { return quirk.param.name; });

TEST(ControlsByName, ClassicAndComfortAreTheTwoNames) {
  EXPECT_EQ(screen::Controls::by_name("classic"), screen::Controls::classic());
  EXPECT_EQ(screen::Controls::by_name("comfort"), screen::Controls::comfort());
  // An unknown name gives an empty optional, which also compares unequal to any Controls value, so
  // the two checks above fail if a known name is not found.
  EXPECT_FALSE(screen::Controls::by_name("fast").has_value());
  EXPECT_EQ(screen::Controls::comfort().name(), "comfort");
  EXPECT_EQ(screen::Controls::classic().name(), "classic");
}

}  // namespace

// What is said of the game: the `say` lines a trace keeps when asked, on whole runs of the real data. Asking
// for them changes nothing else of the trace; each drop, screen and result is said once, in the run's
// language, and the result names the four cells the win test found.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screen/announce.h"
#include "support/case_name.h"
#include "support/child_process.h"
#include "support/data_fixture.h"
#include "support/golden_scripts.h"
#include "support/run_support.h"
#include "texts/texts.h"

namespace flow_test {
namespace {

struct AnnounceCase {
  std::string name;
  std::string script;
  platform::TimeOfDay clock;
};

std::vector<AnnounceCase> announce_cases() {
  const std::string play = "at 0 key j\n";
  return {
      {"Draw", play + moves_script("1221342321213554445476667677", true), {12, 0, 0, 0}},
      {"PlayerWins", play + moves_script("122134232121355445", true), {12, 0, 0, 0}},
      {"ComputerWins", play + moves_script("14544716", true), {12, 0, 0, 0}},
      {"ComputerBeginsAfterADemo",
       "at 0 key d\nat 500 key j\n" + moves_script("2322323211115545644556667777", true),
       {12, 0, 0, 0}},
      {"DescriptionAndBack", "at 0 key i\nat 1000 key x\nat 2000 key esc\n", {12, 0, 0, 0}},
  };
}

RunResult run(const AnnounceCase& c, texts::Language language, bool announce) {
  RunSetup setup;
  setup.data = testing_support::source_data_dir();
  setup.clock = c.clock;
  setup.language = language;
  setup.announce = announce;
  return run_script(c.script, setup);
}

std::string without_say(const RunResult& r) {
  std::string out;
  for (const TraceEvent& e : r.events) {
    if (e.ev != "say") out += e.line + "\n";
  }
  return out;
}

std::vector<std::string> said(const RunResult& r) {
  std::vector<std::string> out;
  for (const TraceEvent& e : r.of("say")) out.push_back(e.str("text"));
  return out;
}

class Announcements : public ::testing::TestWithParam<AnnounceCase> {};

TEST_P(Announcements, ChangeNothingElseOfTheTrace) {
  for (const texts::Language language : texts::languages()) {
    const RunResult plain = run(GetParam(), language, false);
    const RunResult told = run(GetParam(), language, true);
    EXPECT_EQ(plain.count("say"), 0);
    EXPECT_GT(told.count("say"), 0);
    EXPECT_EQ(without_say(told), plain.trace);
    EXPECT_EQ(told.code, plain.code);
  }
}

TEST_P(Announcements, SayEachDropScreenAndResultOnce) {
  for (const texts::Language language : texts::languages()) {
    const texts::Texts& words = texts::of(language);
    const RunResult r = run(GetParam(), language, true);
    const std::vector<std::string> lines = said(r);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), words.say.opening);
    EXPECT_EQ(lines.back(), words.farewell);
    // Every drop is followed at once by its line, with its column and its row from the bottom.
    const std::vector<TraceEvent>& events = r.events;
    for (std::size_t i = 0; i < events.size(); ++i) {
      if (events[i].ev != "drop") continue;
      ASSERT_LT(i + 1, events.size());
      const bool players = events[i].str("side") == "player";
      const std::string expected = screen::drop_text(words, players, static_cast<int>(events[i].num("col")),
                                                     static_cast<int>(events[i].num("row")));
      EXPECT_EQ(events[i + 1].ev, "say") << events[i].line;
      EXPECT_EQ(events[i + 1].str("text"), expected) << events[i].line;
      EXPECT_EQ(events[i + 1].t, events[i].t);
    }
    // Each end screen says its result, naming four cells where a side won.
    for (const TraceEvent& screen_event : r.of("screen")) {
      const auto at = std::find_if(events.begin(), events.end(),
                                   [&](const TraceEvent& e) { return e.line == screen_event.line; });
      const auto next = std::find_if(at, events.end(), [](const TraceEvent& e) { return e.ev == "say"; });
      ASSERT_NE(next, events.end());
      EXPECT_EQ(next->t, screen_event.t);
      const std::string name = screen_event.str("name");
      if (name == "draw") {
        EXPECT_EQ(next->str("text"), words.say.draw);
      } else {
        std::size_t cells = 0;
        for (std::size_t p = next->str("text").find(words.say.cells_joiner); p != std::string::npos;
             p = next->str("text").find(words.say.cells_joiner, p + 1)) {
          ++cells;
        }
        EXPECT_EQ(cells, 3u) << next->str("text");
      }
    }
    // The menu is said each time it is shown.
    const auto menus = std::count(lines.begin(), lines.end(), words.say.menu);
    const auto shown = std::count_if(events.begin(), events.end(), [](const TraceEvent& e) {
      return e.ev == "picture" && e.str("name") == "menu.tom";
    });
    EXPECT_EQ(menus, shown);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, Announcements, ::testing::ValuesIn(announce_cases()),
                         testing_support::CaseName());

// The command line: --announce needs a trace to write to.
TEST(AnnounceOption, NeedsATrace) {
  const ChildResult r = run_amoba({"--headless", "--script", "nothing", "--announce"});
  EXPECT_EQ(r.code, 64) << r.err;
  EXPECT_NE(r.err.find("--announce"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace flow_test

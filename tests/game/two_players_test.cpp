// Two people on one screen, through whole headless runs: red and yellow in turn with the same keys, a win
// for each and a draw; the computer never scores, draws or drops; the board's picture keeps its keys'
// reminder where the one-player game shows its result pictures; the texts fit their places.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "layout/geometry.h"
#include "platform/cp437.h"
#include "platform/font.h"
#include "session/script.h"
#include "support/child_process.h"
#include "support/fixture_data.h"
#include "support/font_fixture.h"
#include "support/run_support.h"
#include "texts/texts.h"

namespace {

using flow_test::RunResult;
using flow_test::RunSetup;
using flow_test::TraceEvent;

struct Game {
  RunResult result;
  std::optional<platform::Screen> before_end;  // the board before the last move
  std::optional<platform::Screen> end;         // the end screen
};

// The columns in turn, red first, one move every 2 s from 3 s on. The comfort controls put the marker on a
// column with its digit; the classic ones step it with '+' from the column of the side's own last drop (red
// begins over column 1, yellow over red's first column). The board is snapped before the last move and on
// the end screen, which two Esc leave (the comfort controls take the first there) and the menu quits.
Game play(const std::string& columns, const screen::Controls& controls) {
  std::string script = "at 0 key j\n";
  int markers[2] = {1, 0};
  for (std::size_t n = 0; n < columns.size(); ++n) {
    const int column = columns[n] - '0';
    const std::string at = "at " + std::to_string(3000 + 2000 * n);
    if (n + 1 == columns.size()) script += at + " snap before\n";
    if (controls.column_keys) {
      script += at + " key " + std::to_string(column) + "\n" + at + " key enter\n";
    } else {
      int& marker = markers[n % 2];
      if (marker == 0) marker = columns[0] - '0';
      for (int k = 0; k < (column - marker + 7) % 7; ++k) script += at + " key +\n";
      script += at + " key space\n";
      marker = column;
    }
  }
  const long long end = 3000 + 2000LL * static_cast<long long>(columns.size()) + 1000;
  script += "at " + std::to_string(end) + " snap end\n";
  for (int k = 1; k <= 3; ++k) script += "at " + std::to_string(end + 1000 * k) + " key esc\n";

  Game game;
  const flow_test::FixtureData data;
  RunSetup setup;
  setup.data = data.dir();
  setup.controls = controls;
  setup.players = 2;
  setup.on_snap = [&game](const std::string& name, const platform::Machine& m) {
    (name == "before" ? game.before_end : game.end) = m.screen;
  };
  game.result = flow_test::run_script(script, setup);
  return game;
}

// Each drop's side and column, in order.
std::string drops(const RunResult& r) {
  std::string out;
  for (const TraceEvent& e : r.of("drop")) {
    out += (e.str("side") == "player" ? "R" : "Y") + std::to_string(e.num("col"));
  }
  return out;
}

std::string alternating(const std::string& columns) {
  std::string out;
  for (std::size_t n = 0; n < columns.size(); ++n) out += (n % 2 == 0 ? "R" : "Y") + columns.substr(n, 1);
  return out;
}

struct Case {
  const char* name;
  std::string columns;
  screen::Controls controls;
  const char* screen;
  int last_number;
};

TEST(TwoPlayers, EachColourWinsAndTheBoardFillsToADraw) {
  const std::vector<Case> cases = {
      {"red wins along the bottom with the classic keys", "1122334", screen::Controls::classic(), "red-won",
       4},
      {"yellow wins along the bottom with the comfort keys", "12131465", screen::Controls::comfort(),
       "yellow-won", 4},
      {"the board fills to a draw", "75265641342132255514275737236155616444427617324611776333",
       screen::Controls::comfort(), "draw", 28},
  };
  for (const Case& c : cases) {
    const Game g = play(c.columns, c.controls);
    ASSERT_EQ(g.result.code, 0) << c.name;
    EXPECT_EQ(g.result.of("first").at(0).str("mover"), "red") << c.name;
    EXPECT_EQ(drops(g.result), alternating(c.columns)) << c.name;
    ASSERT_EQ(g.result.count("screen"), 1) << c.name;
    EXPECT_EQ(g.result.of("screen")[0].str("name"), c.screen) << c.name;
    EXPECT_EQ(g.result.of("number").back().str("text"), std::to_string(c.last_number)) << c.name;
    // Nobody asks the computer.
    EXPECT_EQ(g.result.count("scores"), 0) << c.name;
    EXPECT_EQ(g.result.count("reseed"), 0) << c.name;
    EXPECT_EQ(g.result.count("pick"), 0) << c.name;
    // No result picture: the keys' reminder, which each of them covers, stays as it was.
    ASSERT_TRUE(g.before_end && g.end) << c.name;
    const layout::Corners& panel = layout::kKeyReminderPanel;
    int changed = 0;
    for (int y = panel.y1; y <= panel.y2; ++y) {
      for (int x = panel.x1; x <= panel.x2; ++x) {
        const auto i = static_cast<std::size_t>(y * platform::kScreenWidth + x);
        if (g.before_end->pixels[i] != g.end->pixels[i]) ++changed;
      }
    }
    EXPECT_EQ(changed, 0) << c.name;
    // The turn's band has changed from whose turn it was to who won.
    const layout::Corners& band = layout::kTurnBand;
    int band_changed = 0;
    for (int y = band.y1; y <= band.y2; ++y) {
      for (int x = band.x1; x <= band.x2; ++x) {
        const auto i = static_cast<std::size_t>(y * platform::kScreenWidth + x);
        if (g.before_end->pixels[i] != g.end->pixels[i]) ++band_changed;
      }
    }
    EXPECT_GT(band_changed, 0) << c.name;
  }
}

TEST(TwoPlayers, EscLeavesTheGameForTheMenu) {
  const flow_test::FixtureData data;
  RunSetup setup;
  setup.data = data.dir();
  setup.players = 2;
  const RunResult r =
      flow_test::run_script("at 0 key j\nat 3000 key space\nat 5000 key esc\nat 6000 key esc\n", setup);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.count("drop"), 1);
  EXPECT_EQ(r.count("screen"), 0);
}

// --players 2 on the command line is in the run's recording, which replays to the same trace without it.
TEST(TwoPlayers, TheRecordingKeepsTheNumberOfPlayers) {
  const flow_test::FixtureData data;
  const auto path = [&](const char* name) { return (data.dir() / name).string(); };
  std::ofstream(path("script.txt")) << "at 0 key j\nat 1000 key space\nat 3000 key +\nat 3000 key space\n"
                                       "at 6000 key esc\nat 7000 key esc\n";
  const auto first =
      flow_test::run_amoba({"--headless", "--script", path("script.txt"), "--players", "2", "--trace",
                            path("a.jsonl"), "--record", path("rec.txt"), "--data", data.dir().string()});
  ASSERT_EQ(first.code, 0) << first.err;
  std::ifstream in(path("rec.txt"));
  const std::string recording((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(recording.find("\nplayers 2\n"), std::string::npos) << recording;
  const auto second = flow_test::run_amoba(
      {"--headless", "--script", path("rec.txt"), "--trace", path("b.jsonl"), "--data", data.dir().string()});
  ASSERT_EQ(second.code, 0) << second.err;
  std::ifstream a(path("a.jsonl"));
  std::ifstream b(path("b.jsonl"));
  const std::string ta((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
  const std::string tb((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
  EXPECT_EQ(tb, ta);
  EXPECT_NE(ta.find(R"("side":"computer","col":2)"), std::string::npos) << ta;
  // --players 1 wins over the recording's line: the computer answers.
  const auto third = flow_test::run_amoba({"--headless", "--script", path("rec.txt"), "--players", "1",
                                           "--trace", path("c.jsonl"), "--data", data.dir().string()});
  std::ifstream c(path("c.jsonl"));
  const std::string tc((std::istreambuf_iterator<char>(c)), std::istreambuf_iterator<char>());
  EXPECT_NE(tc.find(R"("ev":"pick")"), std::string::npos) << tc;
}

TEST(TwoPlayers, AScriptNamesTheNumberOfPlayers) {
  EXPECT_EQ(session::read_script("players 2\nat 0 key j\n", "s").settings.players, 2);
  EXPECT_EQ(session::read_script("players 1\n", "s").settings.players, 1);
  EXPECT_EQ(session::read_script("at 0 key j\n", "s").settings.players, 0);
  for (const char* bad : {"players 3\n", "players\n", "players two\n", "players 2 2\n",
                          "players 2\nplayers 2\n", "at 0 key j\nplayers 2\n"}) {
    EXPECT_THROW(session::read_script(bad, "s"), session::ScriptError) << bad;
  }
}

class TwoPlayerTextFit : public testing_support::FontTest {};

// The names of the sides keep to the space beside their pieces, the turn's and the winner's lines to their
// band, in every language (the shadow one pixel right).
TEST_F(TwoPlayerTextFit, TextsFitTheirPlacesInEveryLanguage) {
  const platform::TextStyle small{platform::SMALLFONT, platform::HORIZDIR, 4};
  auto width = [&](std::string_view utf8) {
    return platform::text_width(platform::cp437_from_utf8(utf8), small);
  };
  for (const texts::Language l : texts::languages()) {
    const texts::Texts& words = texts::of(l);
    EXPECT_LE(layout::kRedOwnerText.x + width(words.sides[0]) + 1, layout::kRedOwner.x2) << words.sides[0];
    EXPECT_LE(layout::kYellowOwnerText.x + width(words.sides[1]) + 1, layout::kYellowOwner.x2)
        << words.sides[1];
    std::vector<std::string_view> lines = {words.results[2].headline};
    for (const auto t : words.to_move) lines.push_back(t);
    for (const auto t : words.won) lines.push_back(t);
    for (const std::string_view line : lines) {
      EXPECT_LE(width(line) + 1, layout::kTurnBand.width() - 4) << line;
      EXPECT_FALSE(line.empty());
    }
  }
}

}  // namespace

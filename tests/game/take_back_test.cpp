// Taking move pairs back and putting them back in the comfort controls, through whole headless runs: a game
// taken back to its start and put back again ends as the same game played straight; an answer after a pair
// taken back is chosen afresh from the clock, an answer put back is not chosen again; the classic controls
// know none of the keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture_data.h"
#include "support/golden_scripts.h"
#include "support/run_support.h"

namespace {

using flow_test::RunResult;
using flow_test::RunSetup;
using flow_test::TraceEvent;

// The player's columns of a 28-pair draw the player begins at noon (as the golden games find it).
const std::string kDraw = "1221342321213554445476667677";

RunResult run(const std::string& script, const screen::Controls& controls = screen::Controls::comfort()) {
  const flow_test::FixtureData data;
  RunSetup setup;
  setup.data = data.dir();
  setup.controls = controls;
  setup.clock = platform::TimeOfDay{12, 0, 0, 0};
  return flow_test::run_script("at 0 key j\n" + script, setup);
}

// Each drop of the game as "side:col:row", in order (a demonstration's before it left out).
std::vector<std::string> drops(const RunResult& r) {
  std::vector<std::string> out;
  bool in_game = false;
  for (const TraceEvent& e : r.events) {
    in_game = in_game || e.ev == "first";
    if (in_game && e.ev == "drop") {
      out.push_back(e.str("side") + ":" + std::to_string(e.num("col")) + ":" + std::to_string(e.num("row")));
    }
  }
  return out;
}

std::string keys_at(long long at, const std::string& key, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) out += "at " + std::to_string(at + 2000LL * k) + " key " + key + "\n";
  return out;
}

// The names of the events from the first `from` on, in order.
std::vector<std::string> events_after(const RunResult& r, const std::string& from) {
  std::vector<std::string> out;
  bool on = false;
  for (const TraceEvent& e : r.events) {
    on = on || e.ev == from;
    if (on) out.push_back(e.ev);
  }
  return out;
}

TEST(TakeBack, AWholeGameTakenBackToItsStartAndPutBackEndsAsPlayedStraight) {
  // In the comfort controls Esc leaves the end screen for the menu, and the second one quits.
  const std::string quit = "at " + std::to_string(flow_test::move_time(29)) + " key esc\n";
  const RunResult straight = run(flow_test::moves_script(kDraw, true) + quit);
  ASSERT_EQ(straight.code, 0);
  ASSERT_EQ(straight.count("screen"), 1);
  ASSERT_EQ(straight.of("screen")[0].str("name"), "draw");

  // 27 pairs, then every one taken back (and one more u, which finds nothing), every one put back with r
  // and Shift+Backspace in turn, then the 28th move.
  const std::string first = flow_test::moves_script(kDraw.substr(0, 27), false);
  const long long back_at = flow_test::move_time(27);
  const long long forth_at = back_at + 2000LL * 28;
  std::string script = first + keys_at(back_at, "u", 14) + keys_at(back_at + 28000, "backspace", 14);
  for (int k = 0; k < 27; ++k) {
    script += "at " + std::to_string(forth_at + 2000LL * k) + " key " +
              (k % 2 == 0 ? "r" : "shift+backspace") + "\n";
  }
  const long long last_at = forth_at + 2000LL * 27;
  // The marker stands over the column put back last (the 27th, 7); the 28th goes into 7 as well.
  script += "at " + std::to_string(last_at) + " key space\n";
  script += "at " + std::to_string(last_at + 2000) + " key esc\n";
  script += "at " + std::to_string(last_at + 4000) + " key esc\n";
  const RunResult round = run(script);
  ASSERT_EQ(round.code, 0);
  EXPECT_EQ(round.count("take-back"), 27);
  EXPECT_EQ(round.count("put-back"), 27);
  ASSERT_EQ(round.count("screen"), 1);
  EXPECT_EQ(round.of("screen")[0].str("name"), "draw");

  // The pieces fall as before: 54 drops, 54 again put back, then the last pair.
  const std::vector<std::string> played = drops(straight);
  const std::vector<std::string> again = drops(round);
  ASSERT_EQ(again.size(), played.size() + 54);
  EXPECT_EQ(std::vector<std::string>(again.begin(), again.begin() + 54),
            std::vector<std::string>(played.begin(), played.begin() + 54));
  EXPECT_EQ(std::vector<std::string>(again.begin() + 54, again.end()), played);

  // Each pair taken back names the pair played, newest first; the number beside the board goes back to
  // none.
  const std::vector<TraceEvent> taken = round.of("take-back");
  const std::vector<TraceEvent> numbers = round.of("number");
  for (int k = 0; k < 27; ++k) {
    const std::size_t pair = static_cast<std::size_t>(26 - k);
    EXPECT_EQ(taken[static_cast<std::size_t>(k)].num("player"), kDraw[pair] - '0') << k;
  }
  EXPECT_EQ(numbers[27 + 26].str("text"), "");
  // The put-back pairs are not chosen again: the computer scores and draws only for the fresh moves.
  EXPECT_EQ(round.count("pick"), straight.count("pick"));
  EXPECT_EQ(round.count("reseed"), straight.count("reseed"));
}

TEST(TakeBack, AnAnswerAfterAPairTakenBackIsChosenAfreshFromTheClock) {
  // The first move into 4, taken back, then into 4 again 20 s later: the second answer is scored and drawn
  // with the clock's seed of its own time, not the first answer's.
  const std::string script =
      "at 3000 key 4\nat 3000 key enter\nat 6000 key u\nat 26000 key 4\nat 26000 key enter\n"
      "at 30000 key esc\nat 31000 key esc\n";
  const RunResult r = run(script);
  ASSERT_EQ(r.code, 0);
  const std::vector<TraceEvent> seeds = r.of("reseed");
  ASSERT_EQ(seeds.size(), 2U);
  EXPECT_NE(seeds[0].num("seed"), seeds[1].num("seed"));
  // After the take-back the board is as at the start: the second piece lands on the bottom row.
  const std::vector<std::string> d = drops(r);
  ASSERT_EQ(d.size(), 4U);
  EXPECT_EQ(d[0], "player:4:8");
  EXPECT_EQ(d[2], "player:4:8");
  EXPECT_EQ(r.of("number").back().str("text"), "1");
}

TEST(TakeBack, APairPutBackDrawsNoRandomNumber) {
  const std::string script =
      "at 3000 key 2\nat 3000 key enter\nat 6000 key u\nat 8000 key r\nat 12000 key esc\nat 13000 key esc\n";
  const RunResult r = run(script);
  ASSERT_EQ(r.code, 0);
  const std::vector<std::string> after = events_after(r, "put-back");
  for (const std::string& ev : after) {
    EXPECT_NE(ev, "reseed");
    EXPECT_NE(ev, "pick");
    EXPECT_NE(ev, "scores");
  }
  const std::vector<std::string> d = drops(r);
  ASSERT_EQ(d.size(), 4U);
  EXPECT_EQ(d[2], d[0]);
  EXPECT_EQ(d[3], d[1]);
}

TEST(TakeBack, TheComputersFirstMoveIsTheStartOfTheGameAndStays) {
  // After a demonstration the computer begins (at midnight, on the fixture's data).
  const flow_test::FixtureData data;
  RunSetup setup;
  setup.data = data.dir();
  setup.controls = screen::Controls::comfort();
  const RunResult first =
      flow_test::run_script("at 0 key d\nat 500 key j\nat 5000 key esc\nat 6000 key esc\n", setup);
  ASSERT_EQ(first.of("first").at(0).str("mover"), "computer");
  const std::vector<std::string> opening = drops(first);
  ASSERT_EQ(opening.size(), 1U);
  const std::string column = opening[0].substr(9, 1);  // "computer:C:8"

  const RunResult r = flow_test::run_script(
      "at 0 key d\nat 500 key j\nat 3000 key 1\nat 3000 key enter\n"
      "at 6000 key u\nat 7000 key u\nat 8000 key backspace\n"
      "at 9000 key " +
          column +
          "\nat 9000 key enter\n"
          "at 13000 key esc\nat 14000 key esc\n",
      setup);
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.count("take-back"), 1);
  const std::vector<std::string> d = drops(r);
  ASSERT_GE(d.size(), 4U);
  EXPECT_EQ(d[0], opening[0]);
  // The opening piece is still there: the fresh piece in its column lands on it.
  EXPECT_EQ(d[3], "player:" + column + ":7");
  // The number beside the board shows the first pair again.
  EXPECT_EQ(r.of("number").back().str("text"), "1");
}

TEST(TakeBack, NothingIsTakenBackOrPutBackWhenThereIsNothing) {
  struct Case {
    const char* name;
    std::string script;
  };
  const std::vector<Case> cases = {
      {"u before the first move", "at 3000 key u\nat 3000 key backspace\n"},
      {"r before anything was taken back",
       "at 3000 key 3\nat 3000 key enter\nat 6000 key r\n"
       "at 6000 key shift+backspace\n"},
      {"r after a fresh move forgets what was taken back",
       "at 3000 key 3\nat 3000 key enter\nat 6000 key u\nat 7000 key 5\nat 7000 key enter\nat 10000 key r\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = run(c.script + "at 40000 key esc\nat 41000 key esc\n");
    EXPECT_EQ(r.code, 0) << c.name;
    EXPECT_EQ(r.count("put-back"), 0) << c.name;
    EXPECT_LE(r.count("take-back"), 1) << c.name;
  }
}

TEST(TakeBack, TheClassicControlsKnowNoneOfTheKeys) {
  // u, r and Backspace do nothing in the classic move; the move goes on to the space.
  const RunResult r =
      run("at 3000 key space\nat 6000 key u\nat 6000 key backspace\nat 6000 key r\n"
          "at 6000 key space\nat 10000 key esc\nat 11000 key esc\n",
          screen::Controls::classic());
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.count("take-back"), 0);
  EXPECT_EQ(r.count("put-back"), 0);
  EXPECT_EQ(r.count("drop"), 4);
}

}  // namespace

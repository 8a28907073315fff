// Finding the scripts of the golden runs: a player strategy is played move by move through the runner
// (each move appended to the script and the whole script replayed), over a range of start clocks, until
// a run with the wanted outcome turns up. Disabled: run it by hand with --gtest_also_run_disabled_tests
// to find new scripts for flow_test.cpp when the game's timing changes.
#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <sstream>

#include "opponent/evaluation.h"
#include "rules/board.h"
#include "rules/state.h"
#include "rules/win.h"
#include "support/fixture_data.h"
#include "support/golden_scripts.h"
#include "support/run_support.h"

namespace flow_test {
namespace {

enum class Aim { draw, player_wins, computer_wins };

// The boards of the game a run stopped in, from the drops its trace shows since the board was last shown.
rules::GameState board_of(const RunResult& r) {
  rules::GameState g;
  rules::board_reset(g);
  for (const auto& e : r.events) {
    if (e.ev == "picture" && e.str("name") == "tabla.tom") rules::board_reset(g);
    if (e.ev != "drop") continue;
    const auto c = static_cast<std::size_t>(e.num("col"));
    const auto row = static_cast<std::size_t>(e.num("row"));
    (e.str("side") == "player" ? g.JATEKOS : g.GEP)[c][row] = 1;
    g.LEGFELSO[c] = static_cast<std::int8_t>(row - 1);
  }
  return g;
}

int choose(Aim aim, std::mt19937& rng, const RunResult& r) {
  const rules::GameState g = board_of(r);
  std::vector<int> open, winning, best;
  for (int c = 1; c <= 7; ++c) {
    const int top = g.LEGFELSO[static_cast<std::size_t>(c)];
    if (top < 1) continue;
    open.push_back(c);
    if (rules::completes_line(g.JATEKOS, c, top)) winning.push_back(c);
  }
  if (aim == Aim::computer_wins) return open[rng() % open.size()];
  if (aim == Aim::player_wins && !winning.empty()) return winning.front();
  // Otherwise as the computer would play for the player's side, avoiding a win when a draw is wanted.
  const opponent::Scores s = opponent::evaluate_columns(g.JATEKOS, g.GEP, g.LEGFELSO);
  int top_score = -32768;
  for (int c : open) {
    if (aim == Aim::draw && winning.size() < open.size() &&
        std::find(winning.begin(), winning.end(), c) != winning.end())
      continue;
    const int v = s[static_cast<std::size_t>(c)];
    if (v > top_score) top_score = v, best.clear();
    if (v == top_score) best.push_back(c);
  }
  return best[rng() % best.size()];
}

// Plays one game after `prefix` (which must start it), the player's moves on a fixed grid of times;
// returns the columns played and the last run.
std::pair<std::string, RunResult> play(const std::string& prefix, const RunSetup& setup, Aim aim,
                                       unsigned seed) {
  std::mt19937 rng(seed);
  std::string columns;
  for (int move = 0; move < 40; ++move) {
    RunResult r = run_script(prefix + moves_script(columns), setup);
    const auto stalls = r.of("stall");
    if (stalls.empty()) return {columns, r};
    // Where did it wait? After a game's end the menu or an end screen waits.
    std::string last;
    for (const auto& e : r.events) {
      if (e.ev == "picture" || e.ev == "drop" || e.ev == "first" || e.ev == "number" || e.ev == "screen") {
        last = e.line;
      }
    }
    if (last.find("menu.tom") != std::string::npos || last.find(R"("ev":"screen")") != std::string::npos) {
      return {columns, run_script(prefix + moves_script(columns, true), setup)};
    }
    if (stalls.back().t >= move_time(static_cast<int>(columns.size()))) return {columns, RunResult{}};
    columns += static_cast<char>('0' + choose(aim, rng, r));
  }
  return {columns, RunResult{}};
}

void search(const char* what, const std::string& prefix, Aim aim, bool computer_first,
            const std::function<bool(const RunResult&)>& wanted) {
  FixtureData data;
  for (int clock = 0; clock < 3000; ++clock) {
    RunSetup setup;
    setup.data = data.dir();
    setup.clock = platform::TimeOfDay{12, clock / 60 % 60, clock % 60, (clock * 37) % 100};
    const auto firsts = run_script(prefix, setup).of("first");
    if (firsts.empty() || (firsts.back().str("mover") == "computer") != computer_first) continue;
    for (unsigned seed = 1; seed <= 2; ++seed) {
      auto [columns, r] = play(prefix, setup, aim, seed);
      if (wanted(r)) {
        std::cout << what << ": clock {" << setup.clock.hours << ", " << setup.clock.minutes << ", "
                  << setup.clock.seconds << ", " << setup.clock.hundredths << "}, columns \"" << columns
                  << "\"\n";
        return;
      }
    }
  }
  ADD_FAILURE() << "no script found for " << what;
}

bool has(const RunResult& r, const std::string& piece) {
  return r.trace.find(piece) != std::string::npos;
}

TEST(GoldenSearch, DISABLED_Find) {
  search("a 28-pair draw the player begins", "at 0 key j\n", Aim::draw, false,
         [](const RunResult& r) { return has(r, R"("name":"draw")") && has(r, R"("text":"28")"); });
  search("a player's win", "at 0 key j\n", Aim::player_wins, false,
         [](const RunResult& r) { return has(r, R"("name":"player-won")"); });
  search("a computer's win", "at 0 key j\n", Aim::computer_wins, false,
         [](const RunResult& r) { return has(r, R"("name":"computer-won")"); });
  search("28 pairs whose final test finds a line for the player in the computer's piece", "at 0 key j\n",
         Aim::draw, false,
         [](const RunResult& r) { return has(r, R"("text":"28")") && !has(r, R"("ev":"screen")"); });
  // A demo before the game has reseeded the generator; the key that stops it starts the game.
  search("a 28-pair game the computer begins", "at 0 key d\nat 500 key j\n", Aim::draw, true,
         [](const RunResult& r) { return has(r, R"("text":"28")"); });
}

}  // namespace
}  // namespace flow_test

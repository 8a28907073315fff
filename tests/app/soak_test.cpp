// Soak: many runs with random input, checking the board's invariants at every step the trace shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include "host/exit.h"
#include "rules/state.h"
#include "support/fixture_data.h"
#include "support/run_support.h"

namespace flow_test {
namespace {

// The board's rules, over the running game's state: no cell on both boards; each column's landing row in
// 0..8, empty cells at and above it, a piece of exactly one side in every cell below it.
std::string board_fault(const rules::GameState& g) {
  for (int c = 1; c <= rules::SZEL; ++c) {
    const auto cu = static_cast<std::size_t>(c);
    const int top = g.LEGFELSO[cu];
    if (top < 0 || top > rules::HOSSZ) return "LEGFELSO[" + std::to_string(c) + "] = " + std::to_string(top);
    for (int r = 1; r <= rules::HOSSZ; ++r) {
      const auto ru = static_cast<std::size_t>(r);
      const int pieces = g.GEP[cu][ru] + g.JATEKOS[cu][ru];
      const bool want = r > top;
      if (g.GEP[cu][ru] > 1 || g.JATEKOS[cu][ru] > 1 || pieces != (want ? 1 : 0)) {
        return "cell (" + std::to_string(c) + ", " + std::to_string(r) + ") holds " +
               std::to_string(g.GEP[cu][ru]) + "/" + std::to_string(g.JATEKOS[cu][ru]) + " with LEGFELSO " +
               std::to_string(top);
      }
    }
  }
  return {};
}

// Reads the trace as it is written and checks the board at every line; after a drop it also checks that
// the piece stands where the drop said, on the board of the side it named.
class InvariantCheck : public std::streambuf {
 public:
  const run::Run* live = nullptr;  // the running run
  int games = 0;
  int demos = 0;
  int drops = 0;
  std::string fault;

 protected:
  int overflow(int c) override {
    if (c == '\n') {
      line_done();
    } else if (c != EOF) {
      line_ += static_cast<char>(c);
    }
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::string_view chunk(s, static_cast<std::size_t>(n));
    for (std::size_t nl = chunk.find('\n'); nl != std::string_view::npos; nl = chunk.find('\n')) {
      line_.append(chunk.substr(0, nl));
      line_done();
      chunk.remove_prefix(nl + 1);
    }
    line_.append(chunk);
    return n;
  }

 private:
  static int field(const std::string& line, const char* name) {
    const std::string key = std::string("\"") + name + "\":";
    const auto at = line.find(key);
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + key.size());
  }

  void line_done() {
    std::string line;
    line.swap(line_);
    // The tones of a drop or an end screen change nothing on the boards.
    if (!fault.empty() || line.find("\"ev\":\"sound\"") != std::string::npos) return;
    if (line.find("\"ev\":\"drop\"") != std::string::npos) {
      ++drops;
      pending_ = true;
      pending_player_ = line.find("\"side\":\"player\"") != std::string::npos;
      pending_col_ = field(line, "col");
      pending_row_ = field(line, "row");
      if (pending_col_ < 1 || pending_col_ > 7 || pending_row_ < 1 || pending_row_ > 8)
        fault = "drop " + line;
      return;
    }
    // The board means something from the first board reset on, which the board picture follows.
    if (line.find("\"name\":\"tabla.tom\"") != std::string::npos) live_ = true;
    if (line.find("\"ev\":\"first\"") != std::string::npos) ++games;
    if (line.find("\"choice\":\"demo\"") != std::string::npos) ++demos;
    if (!live_ || live == nullptr || live->program() == nullptr) return;
    const rules::GameState& g = live->program()->state;
    std::string f = board_fault(g);
    if (f.empty() && pending_) {
      pending_ = false;
      // In the demo the player's side is in GEP while the sides are exchanged.
      const bool in_player_board = pending_player_ != g.sides_exchanged;
      const auto& board = in_player_board ? g.JATEKOS : g.GEP;
      const auto c = static_cast<std::size_t>(pending_col_);
      if (board[c][static_cast<std::size_t>(pending_row_)] != 1 || g.LEGFELSO[c] != pending_row_ - 1) {
        f = "the piece of the drop is not at (" + std::to_string(pending_col_) + ", " +
            std::to_string(pending_row_) + ")";
      }
    }
    if (!f.empty()) fault = f + " at line " + line;
  }

  std::string line_;
  bool live_ = false;
  bool pending_ = false;
  bool pending_player_ = false;
  int pending_col_ = 0;
  int pending_row_ = 0;
};

// A script of random input, weighted towards what moves a game on.
std::string random_script(std::mt19937& rng, int events) {
  struct Weighted {
    const char* key;
    int weight;
  };
  static const Weighted keys[] = {{"space", 40}, {"+", 10},   {"-", 10}, {"j", 12},    {"J", 2},
                                  {"d", 3},      {"i", 2},    {"x", 2},  {"enter", 1}, {"f10", 1},
                                  {"pgup", 1},   {"left", 1}, {"0", 1}};
  int total = 0;
  for (const auto& k : keys) total += k.weight;
  std::ostringstream s;
  std::int64_t t = 0;
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int i = 0; i < events; ++i) {
    t += pick(20) == 0 ? pick(5000) : pick(600);
    const int kind = pick(100);
    s << "at " << t << ' ';
    if (kind < 75) {
      int w = pick(total);
      const Weighted* k = keys;
      while (w >= k->weight) w -= (k++)->weight;
      s << "key " << k->key;
    } else if (kind < 88) {
      s << "mouse " << pick(640) << ' ' << pick(200);
    } else if (kind < 97) {
      // Mostly clicks; now and then the button stays down until a later event.
      s << "press left";
      if (pick(10) != 0) {
        t += 1 + pick(300);
        s << "\nat " << t << " release left";
      }
    } else if (kind < 99) {
      s << (pick(2) == 0 ? "release left" : pick(2) == 0 ? "press right" : "release right");
    } else {
      // Esc leaves a game and quits from the menu, like closing the window: rarely.
      s << (pick(3) != 0 ? "key space" : pick(4) == 0 ? "quit" : "key esc");
    }
    s << '\n';
  }
  s << "at " << t + 1 << " release left\n";
  return s.str();
}

int soak_runs() {
  const char* v = std::getenv("AMOBA_SOAK_RUNS");
  return v != nullptr ? std::max(1, std::atoi(v)) : 100;
}

TEST(Soak, RandomInputKeepsTheBoardSound) {
  // Pictures of a single pixel: loading them costs nothing, and the board's rules do not look at pixels.
  FixtureOptions options;
  options.tiny_pictures = true;
  FixtureData data(options);
  std::mt19937 rng(20240611);
  int games = 0, demos = 0, drops = 0;
  const int runs = soak_runs();
  for (int run = 0; run < runs; ++run) {
    InvariantCheck check;
    std::ostream trace(&check);
    RunSetup setup;
    setup.data = data.dir();
    setup.trace_stream = &trace;
    setup.live = &check.live;
    setup.clock = platform::TimeOfDay{static_cast<int>(rng() % 24), static_cast<int>(rng() % 60),
                                      static_cast<int>(rng() % 60), static_cast<int>(rng() % 100)};
    const std::string script = random_script(rng, 400);
    const RunResult result = run_script(script, setup);
    ASSERT_TRUE(check.fault.empty()) << "run " << run << ": " << check.fault << "\nscript:\n" << script;
    ASSERT_TRUE(result.code == 0 || result.code == host::exit_code::kStall)
        << "run " << run << " ended with " << result.code << "\nscript:\n"
        << script;
    games += check.games;
    demos += check.demos;
    drops += check.drops;
  }
  RecordProperty("games", games);
  RecordProperty("demos", demos);
  std::cout << "soak: " << runs << " runs, " << games << " games, " << demos << " demos, " << drops
            << " drops\n";
  EXPECT_GT(games + demos, runs);
}

}  // namespace
}  // namespace flow_test

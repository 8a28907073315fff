// The computer's levels: their names, the wins in one none of them passes, the perfect play of the best
// level where the solver has the position, the same choice from the same draws, and whole runs at a level
// recorded and replayed.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "opponent/levels.h"
#include "platform/random.h"
#include "rules/state.h"
#include "solver/position.h"
#include "solver/search.h"
#include "support/child_process.h"
#include "support/fixture_data.h"

namespace {

using opponent::Level;

// Budgets a tenth of the game's or less, so the tests stay quick in a build without optimisation.
constexpr opponent::Budgets kSmall{6, 20'000, 200'000, 8, 50'000, 12};

class SeededDraw : public opponent::Draw {
 public:
  explicit SeededDraw(std::uint32_t seed) { random_.seed = seed; }
  std::uint32_t below(std::uint32_t n) override { return random_.next(n); }

 private:
  platform::Random random_;
};

// The game's boards after `columns` (1..7), the first mover's in boards[0].
struct Boards {
  std::array<rules::TABLA, 2> side{};
  rules::LandingRows landing{};
  int stones = 0;
  Boards() {
    for (int c = 1; c <= rules::SZEL; ++c) landing[static_cast<std::size_t>(c)] = rules::HOSSZ;
  }
  void drop(int c) {
    auto& row = landing[static_cast<std::size_t>(c)];
    side[static_cast<std::size_t>(stones % 2)][static_cast<std::size_t>(c)][static_cast<std::size_t>(row)] =
        1;
    --row;
    ++stones;
  }
  const rules::TABLA& to_move() const { return side[static_cast<std::size_t>(stones % 2)]; }
  const rules::TABLA& other() const { return side[static_cast<std::size_t>(1 - stones % 2)]; }
  int choose(opponent::Opponent& o, std::uint32_t seed) const {
    SeededDraw draw(seed);
    return opponent::choose_column(o, to_move(), other(), landing, draw);
  }
};

// Positions reached by random play, none over yet, each with its position for the solver.
std::vector<Boards> random_boards(std::uint32_t seed, int count, int min_stones, int max_stones) {
  platform::Random r;
  r.seed = seed;
  std::vector<Boards> out;
  while (static_cast<int>(out.size()) < count) {
    Boards b;
    solver::Position p;
    const int stones =
        min_stones + static_cast<int>(r.next(static_cast<std::uint32_t>(max_stones - min_stones + 1)));
    bool over = false;
    while (b.stones < stones && !over) {
      int c = static_cast<int>(r.next(solver::kColumns));
      while (!p.can_play(c)) c = (c + 1) % solver::kColumns;
      over = p.wins_with(c);
      p.play(c);
      b.drop(c + 1);
    }
    if (!over && b.stones < solver::kCells) out.push_back(b);
  }
  return out;
}

TEST(Levels, NamesGoBothWays) {
  for (const Level l : opponent::kLevels) EXPECT_EQ(opponent::level_by_name(opponent::level_name(l)), l);
  EXPECT_FALSE(opponent::level_by_name("hard").has_value());
  EXPECT_FALSE(opponent::level_by_name("").has_value());
}

TEST(Levels, PositionOfTheBoardsIsTheSolversPosition) {
  for (const Boards& b : random_boards(3, 50, 0, 40)) {
    const solver::Position p = opponent::position_of(b.to_move(), b.other());
    EXPECT_EQ(p.moves(), b.stones);
    for (int c = 1; c <= rules::SZEL; ++c) {
      EXPECT_EQ(p.can_play(c - 1), b.landing[static_cast<std::size_t>(c)] != 0);
    }
  }
}

// No level other than the classic passes a win in one, whatever it draws.
TEST(Levels, NoLevelPassesAWinInOne) {
  int positions = 0;
  for (const Boards& b : random_boards(11, 600, 6, 40)) {
    const solver::Position p = opponent::position_of(b.to_move(), b.other());
    if (!p.can_win_now()) continue;
    ++positions;
    for (const Level l : {Level::easy, Level::strong, Level::best}) {
      opponent::Opponent o(l, kSmall);
      for (std::uint32_t seed = 0; seed < (l == Level::easy ? 20u : 1u); ++seed) {
        const int c = b.choose(o, seed);
        EXPECT_TRUE(p.can_play(c - 1) && p.wins_with(c - 1))
            << opponent::level_name(l) << " chose " << c << " at " << b.stones << " stones";
      }
    }
  }
  EXPECT_GE(positions, 50);
}

// The strong and the best levels block a threat they cannot answer otherwise: they play a column that
// does not lose at once whenever there is one.
TEST(Levels, StrongAndBestNeverLoseAtOnceWhenTheyNeedNot) {
  int positions = 0;
  for (const Boards& b : random_boards(12, 300, 6, 44)) {
    const solver::Position p = opponent::position_of(b.to_move(), b.other());
    if (p.can_win_now() || p.safe_moves() == 0) continue;
    ++positions;
    for (const Level l : {Level::strong, Level::best}) {
      opponent::Opponent o(l, kSmall);
      const int c = b.choose(o, 1);
      ASSERT_TRUE(p.can_play(c - 1));
      EXPECT_NE(p.safe_moves() & p.cell_of(c - 1), 0u) << opponent::level_name(l) << " chose " << c;
    }
  }
  EXPECT_GE(positions, 100);
}

// Where the solver has the position within the best level's budget, the best level's column keeps the
// position's score.
TEST(Levels, BestPlaysPerfectlyWhereTheSolverHasThePosition) {
  solver::Table table(20);
  opponent::Opponent best(Level::best);
  int solved = 0;
  for (const Boards& b : random_boards(13, 60, 30, 44)) {
    const solver::Position p = opponent::position_of(b.to_move(), b.other());
    const solver::ColumnScores s = solver::solve_columns(p, 2'000'000, table);
    const solver::Solved whole = solver::solve(p, 2'000'000, table);
    if (!whole.score) continue;
    ++solved;
    const int c = b.choose(best, 5);
    ASSERT_TRUE(s.score[static_cast<std::size_t>(c - 1)].has_value());
    EXPECT_EQ(*s.score[static_cast<std::size_t>(c - 1)], *whole.score) << "at " << b.stones << " stones";
  }
  EXPECT_GE(solved, 40);
}

TEST(Levels, SameDrawsSameChoice) {
  for (const Boards& b : random_boards(14, 40, 0, 30)) {
    for (const Level l : opponent::kLevels) {
      opponent::Opponent first(l, kSmall);
      opponent::Opponent second(l, kSmall);
      EXPECT_EQ(b.choose(first, 77), b.choose(second, 77)) << opponent::level_name(l);
    }
  }
}

// The easy level leaves the classic choice now and then: over many draws on the same board it plays
// columns the classic level never does.
TEST(Levels, EasyStraysFromTheClassicChoice) {
  Boards b;
  for (const int c : {4, 4, 3}) b.drop(c);
  opponent::Opponent easy(Level::easy);
  opponent::Opponent classic(Level::classic);
  std::array<bool, 8> classic_plays{};
  std::array<bool, 8> easy_plays{};
  for (std::uint32_t seed = 0; seed < 300; ++seed) {
    classic_plays[static_cast<std::size_t>(b.choose(classic, seed))] = true;
    easy_plays[static_cast<std::size_t>(b.choose(easy, seed))] = true;
  }
  bool strays = false;
  for (std::size_t c = 1; c < 8; ++c) strays = strays || (easy_plays[c] && !classic_plays[c]);
  EXPECT_TRUE(strays);
}

std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A game at each level, recorded: the recording names the level (the classic one none), and replayed it
// makes the same trace.
TEST(LevelRun, RecordedGameAtEachLevelReplaysToTheSameTrace) {
  flow_test::FixtureData data;
  const auto path = [&](const std::string& name) { return (data.dir() / name).string(); };
  std::string script = "at 0 key j\n";
  for (int n = 0; n < 14; ++n) script += "at " + std::to_string(3000 + 2000 * n) + " key space\n";
  script += "at 40000 key esc\nat 41000 key esc\n";
  std::ofstream(path("script.txt")) << script;
  for (const Level l : opponent::kLevels) {
    const std::string name(opponent::level_name(l));
    const auto first = flow_test::run_amoba({"--headless", "--script", path("script.txt"), "--level", name,
                                             "--trace", path(name + ".a.jsonl"), "--record",
                                             path(name + ".rec"), "--data", data.dir().string()});
    ASSERT_EQ(first.code, 0) << first.err;
    const std::string recording = read_all(path(name + ".rec"));
    const std::string trace = read_all(path(name + ".a.jsonl"));
    if (l == Level::classic) {
      EXPECT_EQ(recording.find("\nlevel "), std::string::npos) << recording;
      EXPECT_EQ(trace.find("\"ev\":\"choice\""), std::string::npos);
    } else {
      EXPECT_NE(recording.find("\nlevel " + name + "\n"), std::string::npos) << recording;
      EXPECT_NE(trace.find("\"ev\":\"choice\",\"level\":\"" + name + "\""), std::string::npos);
    }
    const auto second = flow_test::run_amoba({"--headless", "--script", path(name + ".rec"), "--trace",
                                              path(name + ".b.jsonl"), "--data", data.dir().string()});
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(read_all(path(name + ".b.jsonl")), trace) << name;
  }
}

struct BadLevelCase {
  const char* name;
  std::vector<std::string> args;
  std::string script;
  std::string error;
};

TEST(LevelRun, UnknownLevelsAreRefusedWithWhereAndWhat) {
  flow_test::FixtureData data;
  const std::string file = (data.dir() / "s.txt").string();
  const BadLevelCase cases[] = {
      {"CommandLine", {"--level", "hard"}, "at 0 key esc\n", "unknown level 'hard'"},
      {"Script",
       {},
       "level hard\nat 0 key esc\n",
       file + ":1: unknown level 'hard' (easy, classic, strong, best)"},
      {"ScriptWithoutName", {}, "level\nat 0 key esc\n", "missing the level's name after 'level'"},
  };
  for (const BadLevelCase& c : cases) {
    std::ofstream(file) << c.script;
    std::vector<std::string> args = {"--headless", "--script", file, "--data", data.dir().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = flow_test::run_amoba(args);
    EXPECT_EQ(r.code, 64) << c.name;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.name << ": " << r.err;
  }
}

}  // namespace

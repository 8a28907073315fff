// The tally of games against the computer: kept through a scripted series of games in a file beside the
// settings, read back whole; a damaged file reported once and never written over; a write that cannot be
// made reported while the tally goes on in memory; headless runs leave it alone; amoba --tally tells it; the
// comfort controls' end screens show it, in words that fit.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/tally.h"
#include "layout/geometry.h"
#include "platform/cp437.h"
#include "platform/font.h"
#include "support/child_process.h"
#include "support/fixture_data.h"
#include "support/font_fixture.h"
#include "support/golden_scripts.h"
#include "support/run_support.h"
#include "texts/texts.h"

namespace {

namespace fs = std::filesystem;
using game::GameResult;

// Binary mode keeps the bytes exactly as they are on disk, since the tests compare whole files. A
// file that cannot be opened reads as an empty string.
std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement, and a keeper
// or child process started afterwards sees the whole text. Existing content is replaced. The
// parent directory must be there already.
void write_all(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// Gives each test its own directory. The "amoba" directory inside it is not made here, so a test
// that writes the tally itself creates it first, while the other tests also cover a path that does
// not exist yet.
class TallyFile : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = flow_test::make_temp_dir("tally"); }
  void TearDown() override {
    // Full rights are given back first so that remove_all can empty the directory. The error_code
    // overloads keep a failed cleanup from throwing.
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  // The child processes get dir_ as XDG_DATA_HOME and look for amoba/tally.txt below it, so this
  // path must match the program's own.
  fs::path file() const { return dir_ / "amoba" / "tally.txt"; }
  fs::path dir_;
};

// One game through the whole program on the fixture's data, its result told to `keeper`.
std::string play(const std::string& columns, platform::TimeOfDay clock, game::ResultObserver& keeper,
                 screen::Controls controls = screen::Controls::classic()) {
  const flow_test::FixtureData data;
  flow_test::RunSetup setup;
  setup.data = data.dir();
  setup.clock = clock;
  setup.controls = controls;
  setup.results = &keeper;
  // The escape key comes one move slot after the last move: 18 columns put it at move_time(19),
  // when the game is over.
  const std::string quit =
      "at " + std::to_string(flow_test::move_time(static_cast<int>(columns.size()) + 1)) + " key esc\n";
  const flow_test::RunResult r =
      flow_test::run_script("at 0 key j\n" + flow_test::moves_script(columns, true) + quit, setup);
  EXPECT_EQ(r.code, 0);
  // Gives the name of the first screen the run recorded, which the callers compare with the
  // expected result. With no screen recorded it gives an empty string, so the caller's check fails
  // instead of indexing an empty list.
  return r.of("screen").empty() ? "" : r.of("screen")[0].str("name");
}

const platform::TimeOfDay kNoon{12, 0, 0, 0};
const std::string kPlayerWins = "122134232121355445";      // at noon
const std::string kDraw = "1221342321213554445476667677";  // at noon
// The clock is part of the input: the same columns end in a draw at 12:00 and in a loss at 0:00. A
// column string therefore has to be played with the clock noted beside it.
const std::string kComputerWins = kDraw;                   // at midnight

// Two keepers in turn stand for two runs of the program. The first goes out of scope before the
// second is built, so the file is all that passes between them.
TEST_F(TallyFile, KeepsAScriptedSeriesOfGames) {
  {
    std::ostringstream err;
    app::TallyKeeper keeper(file(), err);
    EXPECT_EQ(play(kPlayerWins, kNoon, keeper), "player-won");
    EXPECT_EQ(play(kPlayerWins, kNoon, keeper), "player-won");
    EXPECT_EQ(err.str(), "");
  }
  // The next run reads what the last one wrote, and goes on.
  std::ostringstream err;
  app::TallyKeeper keeper(file(), err);
  // The second keeper has seen no game yet, so the 2 can only come from the file its constructor
  // read.
  EXPECT_EQ(keeper.tally().streak, 2);
  EXPECT_EQ(play(kComputerWins, platform::TimeOfDay{}, keeper), "computer-won");
  EXPECT_EQ(play(kDraw, kNoon, keeper), "draw");
  EXPECT_EQ(play(kPlayerWins, kNoon, keeper), "player-won");
  EXPECT_EQ(err.str(), "");

  std::string why;
  const auto read = app::parse_tally(read_all(file()), why);
  ASSERT_TRUE(read) << why;
  // The file is compared with the keeper's memory after the last game, which shows that the final
  // result was written while the keeper was still alive.
  EXPECT_EQ(*read, keeper.tally());
  // The counts stand in the order won, drawn, lost. The five games were W, W, L, D, W: three won,
  // one drawn, one lost. The loss ended the streak of 2, which stays as the best, and the last win
  // began a new streak of 1.
  EXPECT_EQ(read->levels.at("classic"), (app::TallyCounts{3, 1, 1}));
  EXPECT_EQ(read->streak, 1);
  EXPECT_EQ(read->best_streak, 2);
  EXPECT_EQ(read->last, "WWLDW");
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(file().parent_path()), fs::directory_iterator()), 1);
}

// Fourteen games are recorded, so the first four wins drop out of the last ten: D, WWW, LLLLL, W
// remain. The counts per level still include them, and the best streak of 4 outlives the results
// it came from. Results and streaks run across levels; only the counts are kept per level.
TEST(Tally, KeepsTheLastTenAndTheStreaks) {
  app::Tally t;
  for (int k = 0; k < 4; ++k) t.record("classic", GameResult::player_won);
  t.record("classic", GameResult::draw);
  for (int k = 0; k < 3; ++k) t.record("classic", GameResult::player_won);
  for (int k = 0; k < 5; ++k) t.record("hard", GameResult::computer_won);
  t.record("hard", GameResult::player_won);
  EXPECT_EQ(t.last.size(), 10U);
  EXPECT_EQ(t.last, "DWWWLLLLLW");
  EXPECT_EQ(t.streak, 1);
  EXPECT_EQ(t.best_streak, 4);
  EXPECT_EQ(t.levels.at("classic"), (app::TallyCounts{7, 1, 0}));
  EXPECT_EQ(t.levels.at("hard"), (app::TallyCounts{1, 0, 5}));
  std::string why;
  // Writing and parsing must give back an equal tally. A refused text yields no value, which
  // compares unequal, and the reason is then printed. The tally without games is tried as well,
  // because its list of results is empty.
  EXPECT_EQ(app::parse_tally(app::tally_text(t), why), t) << why;
  EXPECT_EQ(app::parse_tally(app::tally_text(app::Tally{}), why), app::Tally{}) << why;
}

TEST(Tally, ADamagedTextIsRefusedWithItsLine) {
  const std::string head = "# amoba tally\n";
  struct Case {
    const char* name;
    std::string text;
    // A part of the message that must appear, not the whole of it.
    const char* why;
  };
  // Each text breaks one rule of the format: the header, a final newline, a streak line, whole
  // counts in range, one line per level, plain level names, a streak no higher than its best, at
  // most ten known results, and no unknown or empty lines. "last -" stands for no results.
  const std::vector<Case> cases = {
      {"empty", "", "line 1"},
      {"another file", "controls = comfort\n", "line 1"},
      {"cut short", head + "level classic 1 2 3\nstreak 0 0\nlast WD", "line 4: cut short"},
      {"no streak", head + "last -\n", "missing"},
      {"a count that is no number", head + "level classic 1 x 3\nstreak 0 0\nlast -\n", "line 2"},
      {"a negative count", head + "level classic 1 -2 3\nstreak 0 0\nlast -\n", "line 2"},
      {"a count too large", head + "level classic 1 99999999999 3\nstreak 0 0\nlast -\n", "line 2"},
      {"a level twice", head + "level classic 1 0 0\nlevel classic 1 0 0\nstreak 0 0\nlast -\n", "line 3"},
      {"a bad level name", head + "level Clas/sic 1 0 0\nstreak 0 0\nlast -\n", "line 2"},
      {"a streak above its best", head + "streak 3 2\nlast -\n", "line 2"},
      {"an unknown result", head + "streak 0 0\nlast WXD\n", "line 3"},
      {"eleven results", head + "streak 0 0\nlast WWWWWWWWWWW\n", "line 3"},
      {"an unknown line", head + "streak 0 0\nlast -\nwins 3\n", "line 4"},
      {"an empty line", head + "streak 0 0\n\nlast -\n", "line 3"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(app::parse_tally(c.text, why)) << c.name;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
  }
}

TEST_F(TallyFile, ADamagedFileIsReportedOnceAndNeverWrittenOver) {
  fs::create_directories(file().parent_path());
  const std::string damaged = "# amoba tally\nlevel classic 1 2\n";
  write_all(file(), damaged);
  std::ostringstream err;
  app::TallyKeeper keeper(file(), err);
  // The file is read and judged in the constructor, before any game ends.
  EXPECT_TRUE(keeper.damaged());
  keeper.game_ended(GameResult::player_won);
  keeper.game_ended(GameResult::draw);
  EXPECT_EQ(read_all(file()), damaged);
  const std::string said = err.str();
  EXPECT_NE(said.find(file().string() + ": damaged (line 2"), std::string::npos) << said;
  // One newline in all that was said, from the construction through two finished games, means that
  // the damage was reported a single time.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  // The run's games are counted in memory, for its end screens.
  game::ResultObserver::Summary s;
  ASSERT_TRUE(keeper.summary(s));
  EXPECT_EQ(s.wins, 1);
  EXPECT_EQ(s.draws, 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(file().parent_path()), fs::directory_iterator()), 1);
}

TEST_F(TallyFile, AWriteThatFailsIsReportedAndLeavesNothingBehind) {
  struct Case {
    const char* name;
    // Puts a plain file in the way first, then returns a path that leads through it. The two cases
    // use different names because they share one directory.
    std::function<fs::path(const fs::path&)> make;  // the tally's path in the test's directory
    const char* error;
  };
  const std::vector<Case> cases = {
      {"its directory is a file",
       [](const fs::path& d) {
         write_all(d / "blocked", "x");
         return d / "blocked" / "tally.txt";
       },
       ""},
      {"a directory on its way is a file",
       [](const fs::path& d) {
         write_all(d / "file", "x");
         return d / "file" / "amoba" / "tally.txt";
       },
       "Not a directory"},
  };
  for (const Case& c : cases) {
    const fs::path path = c.make(dir_);
    std::ostringstream err;
    app::TallyKeeper keeper(path, err);
    // Drops anything said while reading, so the checks below see only what the failed writes
    // report.
    err.str("");
    keeper.game_ended(GameResult::player_won);
    keeper.game_ended(GameResult::computer_won);
    const std::string said = err.str();
    EXPECT_NE(said.find("amoba: cannot write the tally " + path.string() + ": "), std::string::npos)
        << c.name << ": " << said;
    // An empty expected text is found in any message, so the first case checks just the prefix
    // with the path.
    EXPECT_NE(said.find(c.error), std::string::npos) << c.name << ": " << said;
    EXPECT_EQ(keeper.tally().last, "WL") << c.name;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir_, ec)) {
      // The writer's temporary file carries ".new" in its name, so a leftover would be found
      // anywhere below the test's directory.
      EXPECT_EQ(e.path().filename().string().find(".new"), std::string::npos) << c.name << ": " << e.path();
    }
  }
}

// Something that is no file where the tally should be is damaged too: reported, never replaced.
TEST_F(TallyFile, ADirectoryInItsPlaceIsNeverReplaced) {
  // Creates a directory that is itself named tally.txt.
  fs::create_directories(file());
  std::ostringstream err;
  app::TallyKeeper keeper(file(), err);
  EXPECT_TRUE(keeper.damaged());
  keeper.game_ended(GameResult::player_won);
  EXPECT_TRUE(fs::is_directory(file()));
  EXPECT_NE(err.str().find("damaged (no file)"), std::string::npos) << err.str();
}

TEST_F(TallyFile, TheWriteIsWholeOrNothingAndNeverThroughALink) {
  fs::create_directories(file().parent_path());
  app::Tally t;
  t.record("classic", GameResult::player_won);
  // An empty string means success; on failure the text is not empty.
  ASSERT_EQ(app::write_whole_file(file(), app::tally_text(t)), "");
  // A link where the temporary file would be made is not followed: the write is refused and the tally kept.
  const fs::path target = dir_ / "elsewhere";
  write_all(target, "mine");
  // The link has to bear the exact name the writer picks for its temporary file: the target's
  // path, ".new-" and the process id. The writer is called in this same process, so getpid() gives
  // the same number. If that naming changes, this line must change with it.
  fs::create_symlink(target, file().string() + ".new-" + std::to_string(::getpid()));
  t.record("classic", GameResult::draw);
  EXPECT_NE(app::write_whole_file(file(), app::tally_text(t)), "");
  EXPECT_EQ(read_all(target), "mine");
  std::string why;
  // The file still holds the first win alone; the draw recorded before the refused write is not in
  // it.
  EXPECT_EQ(app::parse_tally(read_all(file()), why)->last, "W");
}

// One directory goes through four steps, and their order matters: a headless game and then --tally
// with no file there, next --tally on a good file, and last on a damaged one. The first two must
// not create the file.
TEST_F(TallyFile, HeadlessRunsNeverTouchItAndTallyTellsIt) {
  const flow_test::FixtureData data;
  std::ofstream(data.dir() / "script.txt") << "clock 12:00:00.00\nat 0 key j\n"
                                           << flow_test::moves_script(kPlayerWins, true);
  flow_test::ChildSetup env;
  env.env["XDG_DATA_HOME"] = dir_.string();
  const auto run = flow_test::run_amoba(
      {"--headless", "--script", (data.dir() / "script.txt").string(), "--data", data.dir().string()}, env);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_FALSE(fs::exists(file()));

  const auto none = flow_test::run_amoba({"--tally"}, env);
  EXPECT_EQ(none.code, 0) << none.err;
  EXPECT_NE(none.out.find("No games against the computer yet."), std::string::npos) << none.out;
  EXPECT_FALSE(fs::exists(file()));

  app::Tally t;
  t.record("classic", GameResult::player_won);
  t.record("classic", GameResult::computer_won);
  fs::create_directories(file().parent_path());
  write_all(file(), app::tally_text(t));
  const auto some = flow_test::run_amoba({"--tally"}, env);
  EXPECT_EQ(some.code, 0) << some.err;
  EXPECT_EQ(some.out,
            "classic: 1 won, 0 drawn, 1 lost\nStreak of wins: 0 (best 1)\nLast results (oldest first): WL\n");

  write_all(file(), "# amoba tally\nstreak 2 1\nlast -\n");
  const auto damaged = flow_test::run_amoba({"--tally"}, env);
  EXPECT_EQ(damaged.code, 65);
  EXPECT_NE(damaged.err.find("damaged (line 2"), std::string::npos) << damaged.err;
  EXPECT_EQ(read_all(file()), "# amoba tally\nstreak 2 1\nlast -\n");
}

// The comfort controls' end screen shows the tally above the result picture; the classic one does not.
TEST_F(TallyFile, TheComfortEndScreenShowsIt) {
  // Plays the same winning game with the given controls and returns the pixels of the tally's
  // band. Each kind of controls has its own tally file, so neither run counts the other's game.
  auto band_of = [&](const screen::Controls& controls) {
    std::ostringstream err;
    app::TallyKeeper keeper(dir_ / (std::string(controls.name()) + ".txt"), err);
    std::optional<platform::Screen> shot;
    const flow_test::FixtureData data;
    flow_test::RunSetup setup;
    setup.data = data.dir();
    setup.clock = kNoon;
    setup.controls = controls;
    setup.results = &keeper;
    // Copies the screen out of the run, to be read after run_script has returned.
    setup.on_snap = [&shot](const std::string&, const platform::Machine& m) { shot = m.screen; };
    const long long end = flow_test::move_time(static_cast<int>(kPlayerWins.size()));
    flow_test::run_script("at 0 key j\n" + flow_test::moves_script(kPlayerWins, false) + "at " +
                              std::to_string(end) + " snap end\nat " + std::to_string(end + 1000) +
                              " key esc\nat " + std::to_string(end + 2000) + " key esc\n",
                          setup);
    std::vector<std::uint8_t> band;
    const layout::Corners& b = layout::kTallyBand;
    for (int y = b.y1; y <= b.y2; ++y) {
      // Both corners belong to the band, hence <=. Rows are 320 pixels long, so x 5 on row 2 is
      // pixel 645.
      for (int x = b.x1; x <= b.x2; ++x) band.push_back(shot->pixels[static_cast<std::size_t>(y * 320 + x)]);
    }
    return band;
  };
  const auto classic = band_of(screen::Controls::classic());
  const auto comfort = band_of(screen::Controls::comfort());
  EXPECT_NE(classic, comfort);
}

class TallyTextFit : public testing_support::FontTest {};

// Checks the line in every language with three-digit counts, so a translation that is too long
// fails here.
TEST_F(TallyTextFit, TheLineFitsItsBandWithLargeCounts) {
  const platform::TextStyle small{platform::SMALLFONT, platform::HORIZDIR, 4};
  for (const texts::Language l : texts::languages()) {
    std::string line(texts::of(l).tally_line);
    for (const char* field : {"{w}", "{d}", "{l}"}) {
      const std::size_t at = line.find(field);
      ASSERT_NE(at, std::string::npos) << field;
      // The 3 is the length of a placeholder such as {w}, not of the number put in its place.
      line.replace(at, 3, "999");
    }
    // The text is converted first because the font is measured by CP437 bytes, while an accented
    // letter takes more than one byte in UTF-8.
    EXPECT_LE(platform::text_width(platform::cp437_from_utf8(line), small) + 1,
              layout::kTallyBand.width() - 4)
        << line;
  }
}

}  // namespace

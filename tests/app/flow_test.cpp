// Whole runs of the program through the headless runner: a table of scripts and the facts of their traces.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assets/picture.h"
#include "backends/common/png_writer.h"
#include "game/main_program.h"
#include "layout/geometry.h"
#include "platform/cp437.h"
#include "support/facts.h"
#include "support/fixture_data.h"
#include "support/golden_outputs.h"
#include "support/golden_scripts.h"
#include "support/run_support.h"
#include "texts/texts.h"

namespace flow_test {
namespace {

// The runs in these tests set no language, so the Hungarian farewell is the one they must print.
const std::string kFarewell(texts::hungarian().farewell);
// The fragment leaves out the time at the front and the brace at the end, so it fits the event
// whenever it happens. A case that also wants the time spells out the start of the line, as in
// {"t":500,"ev":"drop".
const std::string kFarewellLine = R"("ev":"text","row":1,"col":3,"text":")" + kFarewell + "\"";
// The farewell is followed by a second, empty text event on row 2. The same pair is why the
// standard output is expected to be the farewell and two newlines.
const std::string kEmptyLine = R"("ev":"text","row":2,"col":1,"text":"")";

std::string menu(const char* choice) {
  return std::string(R"("ev":"menu","choice":")") + choice + "\"";
}
std::string picture(const char* name) {
  return std::string(R"("ev":"picture","name":")") + name + "\"";
}
// The fragment stops at the digits without a closing mark, so one code must not be the beginning
// of another that matters. The codes used here, 0, 2 and 124, do not clash.
std::string exit_line(int code) {
  return R"("ev":"exit","code":)" + std::to_string(code);
}
std::string description(int y, const std::string& text) {
  return R"("ev":"description","y":)" + std::to_string(y) + R"(,"text":")" + text + "\"";
}

// One scenario: the input script, the facts its trace must show, and the world it runs in. The
// table entries are positional initialisers, so the order of the fields matters, and an entry that
// sets the clock must also give the data options, if only as {}.
struct FlowCase {
  const char* name;
  std::string script;
  // An entry gives these as the exit code, the standard output (nullopt where the case does not
  // state it), trace fragments in the order they happen, and fragments with the number of times
  // each must occur. A count of 0 states that something must not happen.
  Facts facts;
  // The defaults give a full set of fixture files. A case overrides the description text, or
  // passes nullopt to leave that file out, and a false after it leaves out the result pictures.
  FixtureOptions data{};
  // The clock decides how the computer's moves fall out: the two demos played to their end have
  // the same script and differ only here, yet one is won by the player's side in 9 moves and the
  // other by the computer's in 11.
  platform::TimeOfDay clock{};
};

// A failing case is named by its description, not shown as the bytes of its value.
void PrintTo(const FlowCase& c, std::ostream* os) {
  *os << '"' << c.name << '"';
}

// 300 characters whose first 255 are all 'a'. Whatever is kept past the limit would be a 'b', so
// counting "bbbb" as 0 proves the cut falls no later than it should.
const std::string kLong = std::string(255, 'a') + std::string(45, 'b');

// The closing quote belongs to the fragment: without it number(1) would also fit the events of 10
// to 19.
std::string number(int n) {
  return R"("ev":"number","text":")" + std::to_string(n) + "\"";
}
// The closing brace ends the number, since the frequency has no quotes around it. Without it
// tone(20) would also fit 2040, and the cases that count a tone as 0 or 1 would count others with
// it.
std::string tone(int hz) {
  return R"("ev":"sound","hz":)" + std::to_string(hz) + "}";
}
// One score for each of the seven columns, all at the value of a full column. It shows up when the
// computer has to choose on a full board, which happens in the game it begins and not in the draw
// the player begins.
const std::string kAllFull = R"("ev":"scores","scores":[-1000,-1000,-1000,-1000,-1000,-1000,-1000])";

// Whole games, their player's columns found by the search in golden_search_test.cpp.
std::vector<FlowCase> game_cases() {
  // The key at 0 leaves the opening screen and is then taken by the menu as its choice, so no
  // second key is needed to start the game.
  const std::string play = "at 0 key j\n";
  // The digits are the player's columns, one for each move, so their number is the number of
  // player drops: 18 digits give 18 drops and 17 replies, because the last drop wins before the
  // computer answers. 28 digits give 56 drops, a full board of 7 columns by 8 rows. In the game
  // after a demo, 3 more drops and 2 more numbers come from the demo that the key at 500 stops.
  // The columns fit only the computer's replies under the clock given with them, so the two must
  // be changed together.
  return {
      {"a 28-pair draw the player begins, with the draw's glide after the key",
       play + moves_script("1221342321213554445476667677", true),
       {0,
        std::nullopt,
        {R"("ev":"first","mover":"player")", number(1), number(27), number(28),
         R"("ev":"screen","name":"draw")",
         // The glide's frequencies in 16 bits: 4092 down to 19, silence kept through 18..0, then 65535 down.
         R"({"t":59000,"ev":"sound","hz":4092})", tone(19), tone(65535), tone(62799), R"("ev":"nosound")",
         menu("quit"), exit_line(0)},
        {{R"("ev":"drop")", 56},
         {R"("ev":"drop","side":"player")", 28},
         {R"("ev":"number")", 28},
         {R"("ev":"screen")", 1},
         {tone(18), 0},
         {tone(65535), 1},
         {kAllFull, 0}}},
       {},
       {12, 0, 0, 0}},
      {"a win for the player: the rising sweep, the wait, the wipe",
       play + moves_script("122134232121355445", true),
       {0,
        std::nullopt,
        {R"("ev":"first","mover":"player")", number(18), R"("ev":"screen","name":"player-won")", tone(20),
         tone(30), tone(2550), R"("ev":"nosound")", menu("quit"), exit_line(0)},
        {{R"("ev":"drop","side":"player")", 18},
         {R"("ev":"drop","side":"computer")", 17},
         {R"("ev":"screen")", 1},
         {tone(10), 0},
         {tone(2550), 1}}},
       {},
       {12, 0, 0, 0}},
      {"a win for the computer: the falling sweep",
       play + moves_script("14544716", true),
       {0,
        std::nullopt,
        {R"("ev":"first","mover":"player")", R"("ev":"screen","name":"computer-won")", tone(2550), tone(2540),
         tone(20), R"("ev":"nosound")", menu("quit"), exit_line(0)},
        {{R"("ev":"drop","side":"player")", 8},
         {R"("ev":"drop","side":"computer")", 8},
         {R"("ev":"screen")", 1},
         {tone(10), 0}}},
       {},
       {12, 0, 0, 0}},
      {"28 pairs whose final test finds a line for the player in the computer's piece: no screen",
       play + moves_script("1221342321321556744467556657", true),
       {0,
        std::nullopt,
        {number(28), R"("ev":"drop","side":"computer","col":7)", picture("menu.tom"), menu("quit")},
        {{R"("ev":"drop")", 56}, {R"("ev":"screen")", 0}}},
       {},
       {12, 9, 40, 60}},
      {"a game the computer begins, after a demo; its extra move on the full board takes no cell",
       "at 0 key d\nat 500 key j\n" + moves_script("2322323211115545644556667777", true),
       {0,
        std::nullopt,
        {menu("demo"), menu("play"), R"("ev":"first","mover":"computer")", R"("ev":"drop","side":"computer")",
         R"("ev":"drop","side":"player")", number(1), number(28), kAllFull, R"("ev":"pick","count":7)",
         R"("ev":"screen","name":"draw")", menu("quit"), exit_line(0)},
        {{kAllFull, 1}, {R"("ev":"drop")", 3 + 56}, {R"("ev":"number")", 2 + 28}}},
       {},
       {12, 0, 3, 11}},
  };
}

// Every line, the last one too, ends in CR LF. The case expects exactly 40 drawn lines, so the
// final line end must not produce an empty 41st.
std::string forty_lines() {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

std::vector<FlowCase> flow_cases() {
  // A key that ends a screen stays in force for the menu after it, which is why many scripts have
  // one key where two seem needed: after a demo played out, the single Esc at 20000 leaves the end
  // screen and quits. A script that runs out while the program still waits for input ends in a
  // stall event and code 124.
  return {
      {"quit at the first menu",
       "at 0 key esc",
       {0,
        kFarewell + "\n\n",
        {picture("fokep.tom"), picture("menu.tom"), menu("quit"), kFarewellLine, kEmptyLine, exit_line(0)},
        {{R"("ev":"first")", 0}, {R"("ev":"text")", 2}, {R"("ev":"menu")", 1}}}},
      {"Esc at the first move",
       "at 0 key j\nat 100 key esc\nat 200 key esc",
       {0,
        std::nullopt,
        {menu("play"), picture("tabla.tom"), R"("ev":"first","mover":"player")", picture("menu.tom"),
         menu("quit"), exit_line(0)},
        {{R"("ev":"number")", 0}, {R"("ev":"drop")", 0}, {R"("ev":"screen")", 0}}}},
      {"the first game of a run begins with the player",
       "at 0 key j\nat 100 key space\nat 5000 key esc\nat 5100 key esc",
       {0,
        std::nullopt,
        {R"("ev":"first","mover":"player")", R"("ev":"drop","side":"player","col":1,"row":8)",
         R"("ev":"number","text":"1")", R"("ev":"reseed")", R"("ev":"drop","side":"computer")", menu("quit")},
        {{R"("ev":"drop")", 2}, {R"("ev":"number")", 1}}}},
      {"a key stops the demo and the menu takes it",
       "at 0 key d\nat 2000 key d\nat 4000 key esc",
       {0,
        std::nullopt,
        {menu("demo"), picture("tabla.tom"), R"("ev":"drop","side":"player")", R"("ev":"number","text":"1")",
         R"("ev":"drop","side":"computer")", menu("demo"), picture("tabla.tom"), menu("quit"), exit_line(0)},
        {{menu("demo"), 2}, {R"("ev":"screen")", 0}, {R"("ev":"first")", 0}}}},
      {"a demo played out, the player's side winning: its screen after its move, then the menu",
       "at 0 key d\nat 20000 key esc",
       {0,
        std::nullopt,
        {menu("demo"), picture("tabla.tom"), number(1), R"("ev":"drop","side":"player")", number(9),
         R"("ev":"screen","name":"player-won")", picture("menu.tom"), menu("quit"), exit_line(0)},
        {{R"("ev":"screen")", 1},
         {R"("ev":"number")", 9},
         {R"("ev":"drop","side":"player")", 9},
         {R"("ev":"drop","side":"computer")", 8},
         {R"("ev":"first")", 0}}},
       {},
       {12, 0, 10, 0}},
      {"a demo played out, the computer's side winning, 100 ms between move pairs",
       "at 0 key d\nat 20000 key esc",
       {0,
        std::nullopt,
        {menu("demo"), number(1),
         // The pause between move pairs: the next move begins 100 ms after the last drop has landed.
         R"({"t":6854,"ev":"drop","side":"computer")", R"({"t":6954,"ev":"reseed")", number(11),
         R"("ev":"drop","side":"computer")", R"("ev":"screen","name":"computer-won")", picture("menu.tom"),
         menu("quit"), exit_line(0)},
        {{R"("ev":"screen")", 1},
         {R"("ev":"number")", 11},
         {R"("ev":"drop","side":"player")", 11},
         {R"("ev":"drop","side":"computer")", 11}}},
       {},
       {12, 0, 7, 0}},
      {"F10 is 0 and then 'D': the demo",
       "at 0 key f10\nat 2000 key esc",
       {0, std::nullopt, {menu("demo"), menu("quit")}, {{R"("ev":"menu")", 2}}}},
      {"PgUp is 0 and then 'I': the description",
       "at 0 key pgup\nat 1000 key esc",
       {0,
        std::nullopt,
        {menu("description"), description(4, "Amoba"), description(16, "A description."), menu("quit")},
        {{R"("ev":"menu")", 2}}}},
      {"clicks on rows 59 and 166 choose nothing, row 165 the demo",
       "at 0 key space\n"
       "at 100 mouse 300 59\nat 110 press left\nat 120 release left\n"
       "at 200 mouse 0 166\nat 210 press left\nat 220 release left\n"
       "at 300 mouse 639 165\nat 310 press left\nat 320 release left\n"
       "at 3000 key esc",
       {0, std::nullopt, {menu("demo"), menu("quit")}, {{R"("ev":"menu")", 2}}}},
      {"a click on row 60 plays",
       "at 0 mouse 320 60\nat 0 key space\nat 100 press left\nat 101 release left\n"
       "at 5000 key esc\nat 6000 key esc",
       {0, std::nullopt, {menu("play"), R"("ev":"first")", menu("quit")}, {{R"("ev":"menu")", 2}}}},
      {"the left button held drops at once, and again at the next move, into the same column",
       "at 0 key j\nat 100 press left\nat 1500 release left\nat 9000 key esc\nat 9500 key esc",
       {0,
        std::nullopt,
        {menu("play"), R"({"t":500,"ev":"drop","side":"player","col":1,"row":8})",
         R"("ev":"drop","side":"computer")", R"("ev":"drop","side":"player","col":1)", menu("quit")},
        {{R"("ev":"drop","side":"player")", 2}}}},
      {"a click on row 120 quits",
       "at 0 key space\nat 100 mouse 10 120\nat 110 press left",
       {0, kFarewell + "\n\n", {menu("quit"), kFarewellLine, exit_line(0)}, {{R"("ev":"menu")", 1}}}},
      {"the right button is no click",
       "at 0 key space\nat 100 mouse 10 120\nat 110 press right\nat 120 release right\nat 200 key esc",
       {0, std::nullopt, {menu("quit")}, {{R"("ev":"menu")", 1}}}},
      {"description: CR ends a line",
       "at 0 key i\nat 100 key esc",
       {0,
        std::nullopt,
        {description(4, "one"), description(16, "two"), menu("quit")},
        {{R"("ev":"description")", 2}}},
       {"one\rtwo\r"}},
      {"description: CR LF ends a line",
       "at 0 key i\nat 100 key esc",
       {0,
        std::nullopt,
        {description(4, "one"), description(16, "two"), description(28, "three")},
        {{R"("ev":"description")", 3}}},
       {"one\r\ntwo\r\nthree"}},
      {"description: LF alone is a character",
       "at 0 key i\nat 100 key esc",
       {0, std::nullopt, {description(4, R"(one\u000atwo\u000a)")}, {{R"("ev":"description")", 1}}},
       {"one\ntwo\n"}},
      {"description: Ctrl-Z ends the text",
       "at 0 key i\nat 100 key esc",
       {0, std::nullopt, {description(4, "one"), description(16, "two")}, {{R"("ev":"description")", 2}}},
       {"one\r\ntwo\x1Athree\r\nfour\r\n"}},
      {"description: the first 255 characters of a 300-character line",
       "at 0 key i\nat 100 key esc",
       {0,
        std::nullopt,
        {description(4, std::string(255, 'a')), description(16, "next")},
        {{R"("ev":"description")", 2}, {"bbbb", 0}}},
       {kLong + "\r\nnext\r\n"}},
      {"description: all 40 lines of a file are read and drawn, 12 pixels apart",
       "at 0 key i\nat 100 key esc",
       {0,
        std::nullopt,
        {description(4, "line 1"), description(196, "line 17"), description(472, "line 40")},
        {{R"("ev":"description")", 40}}},
       {forty_lines()}},
      {"description: a missing file brings the menu back at once",
       "at 0 key i\nat 100 key esc",
       {0,
        std::nullopt,
        {menu("description"), R"({"t":0,"ev":"picture","name":"menu.tom"})", menu("quit"), exit_line(0)},
        {{R"("ev":"description")", 0}, {picture("menu.tom"), 2}}},
       {std::nullopt}},
      {"description: the key that ends it is the menu's next choice",
       "at 0 key i\nat 100 key d\nat 2000 key esc",
       {0, std::nullopt, {menu("description"), menu("demo"), menu("quit")}, {{R"("ev":"menu")", 3}}}},
      {"a stall at the opening screen",
       "",
       {124,
        std::nullopt,
        {picture("fokep.tom"), R"("ev":"stall")", exit_line(124)},
        {{R"("ev":"menu")", 0}}}},
      {"a stall in the player's move",
       "at 0 key j",
       {124, std::nullopt, {menu("play"), R"("ev":"first")", R"({"t":0,"ev":"stall"})", exit_line(124)}, {}}},
      {"the button held for good on the demo line restarts the demo until the run-on limit",
       "at 0 key space\nat 100 mouse 0 150\nat 110 press left",
       {124,
        std::nullopt,
        {menu("demo"), menu("demo"), menu("demo"), R"("ev":"stall")", exit_line(124)},
        {{R"("ev":"screen")", 0}}}},
      {"closing the window in the player's move ends the program through its shutdown",
       "at 0 key j\nat 100 quit",
       {0,
        kFarewell + "\n\n",
        {menu("play"), R"("ev":"first")", kFarewellLine, kEmptyLine, exit_line(0)},
        {{R"("ev":"drop")", 0}}}},
      {"closing the window in the demo",
       "at 0 key d\nat 1000 quit",
       {0, kFarewell + "\n\n", {menu("demo"), kFarewellLine, exit_line(0)}, {}}},
      {"a missing result pictures file ends the program with code 2",
       "at 0 key esc",
       {2, std::nullopt, {picture("fokep.tom"), exit_line(2)}, {{R"("ev":"menu")", 0}}},
       {std::string("x"), false}},
  };
}

// A description that opens but cannot be read (a directory of that name) is as good as missing.
TEST(Flow, DescriptionThatCannotBeRead) {
  FixtureOptions options;
  // The fixture must not write the file itself, or the directory below could not be made under the
  // same name.
  options.description = std::nullopt;
  FixtureData data(options);
  std::filesystem::create_directory(data.dir() / "ismer.doc");
  RunSetup setup;
  setup.data = data.dir();
  // The time 0 on the menu picture is the point of the test. If the program waited for a key on an
  // empty description, the menu would come back only with the Esc at 100.
  expect_facts(run_script("at 0 key i\nat 100 key esc", setup),
               {0,
                std::nullopt,
                {menu("description"), R"({"t":0,"ev":"picture","name":"menu.tom"})", menu("quit")},
                {{R"("ev":"description")", 0}}},
               "ismer.doc is a directory");
}

// The games run here on the fixture files and once more in RealDataGames on the real ones, so
// game_cases() stays a table of its own.
std::vector<FlowCase> all_cases() {
  auto cases = flow_cases();
  for (auto& c : game_cases()) cases.push_back(std::move(c));
  return cases;
}

// A snapshot just before every input event, at its time: the screens of the run, taken without changing
// when anything happens.
std::string with_snapshots(const std::string& script) {
  // The script is copied line by line with one snapshot line put in before each event. "at 100 key
  // esc" as the first line becomes "at 100 snap s0" and then "at 100 key esc".
  std::istringstream in(script);
  std::string out;
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string at, ms;
    // The snapshot has the same time as the event but stands before it, so it shows the screen the
    // event found. The number goes up only for lines that begin with "at" and a time, so adding an
    // event to a script renames all later snapshots.
    if (words >> at >> ms && at == "at") out += "at " + ms + " snap s" + std::to_string(n++) + "\n";
    // The line end is put back here, which also gives one to a script whose last line had none, as
    // in "at 0 key esc". The empty script stays empty and yields no screens.
    out += line + "\n";
  }
  return out;
}

// The facts of the scenario's trace, and everything the run put out (trace, standard output, every screen,
// the WAV file), which must stay what it was when it was recorded (tests/app/golden; check_golden_outputs
// says what changed).
void expect_facts_and_same_outputs(const FlowCase& c, const std::filesystem::path& data_dir,
                                   const std::string& name) {
  RunSetup setup;
  setup.data = data_dir;
  setup.clock = c.clock;
  // A new directory for each call keeps tests that run at the same time from writing to one
  // another's sound file.
  const auto wav = make_temp_dir("wav") / "run.wav";
  setup.wav_path = wav.string();
  RunOutputs outputs;
  // The callback holds a reference to outputs, which therefore has to outlive the run_script call
  // below.
  setup.on_snap = [&](const std::string& snap, const platform::Machine& m) {
    // The picture is turned into colours at once, because the machine goes on drawing on the same
    // screen after the snapshot. The time is kept with it.
    outputs.screens.push_back({snap, m.now(), backends::common::screen_rgb(m.screen)});
  };
  const RunResult run = run_script(with_snapshots(c.script), setup);
  expect_facts(run, c.facts, c.name);
  outputs.code = run.code;
  outputs.trace = run.trace;
  outputs.out = run.out;
  // The sound file can be read only after the run is over, and must be read before its directory
  // is removed on the next line.
  outputs.wav = read_bytes(setup.wav_path);
  std::filesystem::remove_all(wav.parent_path());
  // The name selects the recorded outputs, so it has to be different for every pair of scenario
  // and data directory.
  check_golden_outputs(name, outputs);
}

// Each scenario of the table is a test of its own: the facts of its trace, and the digests of everything
// the run put out (trace, standard output, every screen, the WAV file), which must stay what they were
// when the digests were recorded (tests/app/golden; AMOBA_UPDATE_GOLDEN=1 records them anew).
class FlowTable : public ::testing::TestWithParam<FlowCase> {};

TEST_P(FlowTable, TraceShowsTheFactsAndOutputsStayTheSame) {
  const FlowCase& c = GetParam();
  // Each test gets its own fixture directory, built from the case's options. The object has to
  // live until the run and the checks are done.
  FixtureData data(c.data);
  expect_facts_and_same_outputs(c, data.dir(), case_test_name(c.name));
}

// The games once more on the real data files: the flow does not depend on the artwork, and the screens
// and sounds of the real pictures stay the same as well.
class RealDataGames : public ::testing::TestWithParam<FlowCase> {};

TEST_P(RealDataGames, TraceShowsTheFactsAndOutputsStayTheSame) {
  const FlowCase& c = GetParam();
  // The games are in FlowTable as well, with the same case names. The prefix keeps their recorded
  // outputs on the real files apart from those on the fixture files.
  expect_facts_and_same_outputs(c, std::filesystem::path(AMOBA_SOURCE_DIR) / "data",
                                "real_data_" + case_test_name(c.name));
}

// Only the games are repeated on the real files, since the other scenarios depend on descriptions
// and missing files that the fixture makes up.
INSTANTIATE_TEST_SUITE_P(Flow, RealDataGames, ::testing::ValuesIn(game_cases()),
                         [](const ::testing::TestParamInfo<FlowCase>& param_info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name and wants each to be unique, so the descriptive
                           // sentence is converted first. Rewording a case's description therefore
                           // also changes the name its recorded outputs are looked up by.
                           return case_test_name(param_info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Flow, FlowTable, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<FlowCase>& param_info) {
                           return case_test_name(param_info.param.name);
                         });

// The key that stops the demo is seen only at the stop test, after the player's side has moved again.
TEST(Flow, DemoStopsAfterThePlayersSideMoves) {
  FixtureData data;
  RunSetup setup;
  setup.data = data.dir();
  const RunResult run = run_script("at 0 key d\nat 2000 key d\nat 4000 key esc", setup);
  // Holds the latest drop met so far. When the loop stops at the second menu event it is the last
  // drop of the first demo.
  std::optional<TraceEvent> last_drop;
  int menus = 0;
  for (const auto& e : run.events) {
    if (e.ev == "drop") last_drop = e;
    // The first menu event is the choice at 0. The second is the key at 2000, which stopped the
    // demo and was then taken by the menu. Stopping there keeps the drops of the second demo out.
    if (e.ev == "menu" && ++menus == 2) break;
  }
  ASSERT_TRUE(last_drop.has_value());
  EXPECT_EQ(last_drop->str("side"), "player");
  // The drop has to be later than the key, or it would only show that the player's side happened
  // to have moved last before it.
  EXPECT_GT(last_drop->t, 2000);
}

// The same games on the real data files: the flow does not depend on the artwork.
TEST(Flow, RealDataSmoke) {
  RunSetup setup;
  setup.data = std::filesystem::path(AMOBA_SOURCE_DIR) / "data";
  // Collects the pixel values of the snapshots of all the games together, and is checked once
  // after the loop.
  std::set<std::uint8_t> colours;
  setup.on_snap = [&](const std::string&, const platform::Machine& m) {
    colours.insert(m.screen.pixels.begin(), m.screen.pixels.end());
  };
  for (auto& c : game_cases()) {
    // Each game's facts hold only under its own clock, so it is set anew for every pass.
    setup.clock = c.clock;
    // A snapshot just before the player's first move: the board is on the screen.
    std::string script = c.script;
    // The snapshot line goes in before the first move, which every game has at 3000. The space
    // after the number keeps the search from stopping at a time such as 30000. A game without a
    // move at that time would make insert throw, because find would return npos.
    script.insert(script.find("at 3000 "), "at 2999 snap game\n");
    expect_facts(run_script(script, setup), c.facts, std::string("real data: ") + c.name);
  }
  EXPECT_GT(colours.size(), 8u) << "the board picture is drawn";
  const RunResult quit = run_script("at 0 key esc", setup);
  EXPECT_EQ(quit.out, kFarewell + "\n\n");
}

// The cursor is shown once the menu is drawn and hidden before anything else draws.
TEST(Flow, CursorShownOnlyAtTheMenu) {
  FixtureData data;
  RunSetup setup;
  setup.data = data.dir();
  std::vector<std::pair<std::string, bool>> seen;
  setup.on_snap = [&](const std::string& name, const platform::Machine& m) {
    // Keeps the name with the state, so the comparison at the end checks the order of the
    // snapshots as well as the cursor.
    seen.emplace_back(name, m.mouse.cursor_visible());
  };
  // The script passes from each screen to the next with one key. The 'd' at 13 ends the
  // description and starts the demo. The 'j' at 3000 stops the demo and starts a game, so the menu
  // in between has its key already and "demo-stopping", one millisecond later, must still find the
  // cursor hidden.
  const RunResult run = run_script(
      "at 1 snap opening\nat 2 key x\nat 3 snap menu\nat 4 key j\nat 5 snap game\nat 6 key esc\n"
      "at 10 snap menu-again\nat 11 key i\nat 12 snap description\nat 13 key d\nat 14 snap demo\n"
      "at 3000 key j\nat 3001 snap demo-stopping\nat 5000 snap game-after-demo\nat 6000 key esc\n"
      "at 7000 key esc",
      setup);
  EXPECT_EQ(run.code, 0);
  const std::vector<std::pair<std::string, bool>> want = {
      {"opening", false},     {"menu", true},  {"game", false},          {"menu-again", true},
      {"description", false}, {"demo", false}, {"demo-stopping", false}, {"game-after-demo", false}};
  EXPECT_EQ(seen, want);
}

// The piece images come from the first menu picture; a menu picture changed on disk later is shown, but
// the pieces stay as captured.
TEST(Flow, PieceImagesAreCapturedOnce) {
  FixtureData data;
  RunSetup setup;
  setup.data = data.dir();
  std::vector<std::uint8_t> marker, menu_piece;
  // The snapshots serve as hooks into the run: "change" rewrites a file while the game is on,
  // "menu" samples the menu picture, and the others sample the marker.
  setup.on_snap = [&](const std::string& name, const platform::Machine& m) {
    if (name == "change") {
      auto screen = fixture_menu_screen();
      // Paints over the area of a piece in the menu picture, 18 pixels wide and 19 high, with a
      // value the test can recognise. The picture is stored row by row, so the pixel at (30, 52)
      // is number 52 * 320 + 30 = 16670.
      for (int y = 51; y <= 69; ++y) {
        for (int x = 26; x <= 43; ++x) screen[static_cast<std::size_t>(y * 320 + x)] = 99;
      }
      // This happens during the first game, between the two times the menu is drawn, so the second
      // menu is the first to read the changed file.
      data.write("menu.tom",
                 assets::pack_picture(std::span<const std::uint8_t, platform::kScreenPixels>(screen)));
    } else if (name == "menu") {
      // A point inside the repainted area: 99 here proves that the changed file was really loaded.
      // Without that proof an unchanged marker would say nothing.
      menu_piece.push_back(m.screen.at(30, 52));
    } else {
      marker.push_back(m.screen.at(20, 20));  // inside the marker drawn at (11, 13)
    }
  };
  const RunResult run = run_script(
      "at 0 key j\nat 10 snap marker\nat 20 snap change\nat 30 key esc\nat 40 snap menu\nat 50 key j\n"
      "at 60 snap marker\nat 70 key esc\nat 80 key esc",
      setup);
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(menu_piece, std::vector<std::uint8_t>{99});
  // One sample from the game before the change and one from the game after it. Both must be the
  // piece's original colour.
  EXPECT_EQ(marker, (std::vector<std::uint8_t>{colour::kPlayerPiece + 1, colour::kPlayerPiece + 1}));
}

// A demo that ends in the player's side's win, while the sides are exchanged, puts the images back: the
// next game's marker is the player's piece.
TEST(Flow, ImagesBackInPlaceAfterADemoWin) {
  FixtureData data;
  RunSetup setup;
  setup.data = data.dir();
  // The same clock as the table's demo that the player's side wins. Another clock could give
  // another winner and leave the case untested.
  setup.clock = platform::TimeOfDay{12, 0, 10, 0};
  std::vector<std::uint8_t> marker;
  setup.on_snap = [&](const std::string&, const platform::Machine& m) {
    marker.push_back(m.screen.at(20, 20));
  };
  // The 'j' at 20000 leaves the demo's end screen and starts the game from the menu. At 25000 no
  // move has been made, so the sampled point shows the marker.
  const RunResult run = run_script(
      "at 0 key d\nat 20000 key j\nat 25000 snap marker\nat 26000 key esc\nat 27000 key esc", setup);
  EXPECT_EQ(run.code, 0);
  // Stops the test here if there is no end screen, as the next line reads the first one.
  ASSERT_EQ(run.of("screen").size(), 1u);
  EXPECT_EQ(run.of("screen")[0].str("name"), "player-won");
  EXPECT_EQ(marker, std::vector<std::uint8_t>{colour::kPlayerPiece + 1});
}

// A result picture too large for its record and the screen does not stop the program: the game runs to its
// end screen, which shows the picture as far as its record holds it and the screen reaches.
TEST(Flow, OversizedResultPictureIsDrawnCutAtTheScreensEdge) {
  FixtureData data;
  // The player's win asks for 65 536 x 65 536 pixels: its record holds 10 236 of its first row.
  std::vector<std::uint8_t> results(3 * 10240, 0);
  // Width and height are stored as 16-bit values one less than the real size, low byte first, so
  // FF FF stands for 65535 + 1 = 65536.
  std::fill_n(results.begin(), 4, std::uint8_t{0xFF});
  // Fills the rest of the first record, 10240 - 4 = 10236 pixels. A row is 65536 pixels wide, so
  // they all belong to the top one. The other two records stay zero.
  std::fill(results.begin() + 4, results.begin() + 10240, colour::kPlayerWon);
  data.write("nyert.sc", results);
  RunSetup setup;
  setup.data = data.dir();
  setup.clock = platform::TimeOfDay{12, 0, 0, 0};
  platform::Screen end;
  // Copies the whole screen, because the pixels are examined after the run, when the machine is no
  // longer at hand.
  setup.on_snap = [&](const std::string&, const platform::Machine& m) { end = m.screen; };
  // The snapshot and the Esc share this time. The snapshot stands first in the script, so it
  // catches the end screen before the key takes it away.
  const std::string at_end = "at " + std::to_string(move_time(18));
  const RunResult run = run_script(
      "at 0 key j\n" + moves_script("122134232121355445") + at_end + " snap end\n" + at_end + " key esc\n",
      setup);
  EXPECT_EQ(run.code, 0);
  ASSERT_EQ(run.of("screen").size(), 1u);
  ASSERT_EQ(run.of("screen")[0].str("name"), "player-won");
  const layout::Point at = layout::kPlayerWonPicture;
  for (int x = 0; x < platform::kScreenWidth; ++x) {
    // Compares two truth values, so it fails both for a gap to the right of the picture's left
    // edge and for a stray pixel to the left of it.
    EXPECT_EQ(end.at(x, at.y) == colour::kPlayerWon, x >= at.x) << x;
    // The row below must stay free of the colour: pixels that ran past the right edge and on into
    // the next row would be found here.
    EXPECT_NE(end.at(x, at.y + 1), colour::kPlayerWon) << x;
  }
}

TEST(Flow, ReplayGivesTheSameTrace) {
  FixtureData data;
  RunSetup setup;
  setup.data = data.dir();
  setup.clock = platform::TimeOfDay{13, 37, 21, 42};
  // Mixes a demo that is interrupted, keys and the mouse, so that the comparison covers all these
  // kinds of input.
  const std::string script =
      "at 0 key d\nat 9000 key j\nat 12000 key +\nat 12000 key space\nat 16000 key -\nat 16000 key space\n"
      "at 20000 mouse 400 100\nat 20010 press left\nat 20100 release left\nat 25000 key esc\nat 26000 key "
      "esc";
  const RunResult a = run_script(script, setup);
  const RunResult b = run_script(script, setup);
  // Makes sure the game really went on for some moves, since two runs that stopped early would
  // also have equal traces.
  EXPECT_GT(a.count("drop"), 4);
  // The whole trace is compared as text, times included, so a shift in timing counts as a
  // difference even when the moves are the same.
  EXPECT_EQ(a.trace, b.trace);
  EXPECT_EQ(a.code, 0);
}

}  // namespace
}  // namespace flow_test

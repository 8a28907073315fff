// The game in English: whole games, the demonstration and the description played headless on the real data
// files, each English screen taken as a snapshot. The English run goes exactly as the Hungarian one on the
// same input; only the texts differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "layout/geometry.h"
#include "platform/cp437.h"
#include "support/case_name.h"
#include "support/data_fixture.h"
#include "support/golden_scripts.h"
#include "support/run_support.h"
#include "texts/texts.h"

namespace flow_test {
namespace {

using testing_support::Pixels;
using texts::Language;

// The screens a run showed at its snapshots, by name.
using Snaps = std::map<std::string, Pixels>;

struct LanguageRun {
  RunResult result;
  Snaps snaps;
};

LanguageRun run_in(Language language, const std::string& script) {
  LanguageRun out;
  RunSetup setup;
  setup.data = testing_support::source_data_dir();
  setup.clock = {12, 0, 0, 0};
  setup.language = language;
  setup.on_snap = [&out](const std::string& name, const platform::Machine& m) {
    std::copy(m.screen.pixels.begin(), m.screen.pixels.end(), out.snaps[name].begin());
  };
  out.result = run_script(script, setup);
  return out;
}

// A trace line without the words it carries: the text screen's and the description's lines.
std::string without_texts(const TraceEvent& e) {
  std::string line = "t=" + std::to_string(e.t) + " ev=" + e.ev;
  for (const auto& [k, v] : e.numbers) line += " " + k + "=" + std::to_string(v);
  for (const auto& [k, v] : e.strings) {
    const bool words = k == "text" && (e.ev == "text" || e.ev == "description");
    line += " " + k + "=" + (words ? std::string("...") : v);
  }
  for (const auto& [k, v] : e.arrays) {
    line += " " + k + "=";
    for (const int n : v) line += std::to_string(n) + ",";
  }
  return line;
}

std::vector<std::string> words_of(const RunResult& r) {
  std::vector<std::string> out;
  for (const TraceEvent& e : r.events) {
    if (e.ev == "text" || e.ev == "description") out.push_back(e.str("text"));
  }
  return out;
}

std::string in_cp437(std::string_view utf8) {
  return platform::cp437_to_utf8(platform::cp437_from_utf8(utf8));
}

// The result picture `index` of a result pictures file: its width, height and pixels.
struct ResultPicture {
  int w = 0, h = 0;
  std::vector<std::uint8_t> pixels;
};
ResultPicture result_picture(const std::vector<std::uint8_t>& file, int index) {
  const std::size_t at = static_cast<std::size_t>(index) * 10240;
  ResultPicture p;
  p.w = (file[at] | file[at + 1] << 8) + 1;
  p.h = (file[at + 2] | file[at + 3] << 8) + 1;
  p.pixels.assign(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                  file.begin() + static_cast<std::ptrdiff_t>(at + 4) + p.w * p.h);
  return p;
}

bool shows_picture(const Pixels& screen, const ResultPicture& p, layout::Point at) {
  return testing_support::block(screen, at.x, at.y, p.w, p.h) == p.pixels;
}

struct EnglishCase {
  const char* name;
  std::string english;    // the script of the English run
  std::string hungarian;  // the same input for the Hungarian run (J where English plays with P)
  int result = -1;        // the result picture the "end" snapshot shows (0 won, 1 lost, 2 draw); -1 none
};

std::string game(const char* play, const std::string& columns, long long snap_at) {
  return std::string("at 0 key ") + play + "\nat 2999 snap board\n" + moves_script(columns) + "at " +
         std::to_string(snap_at) + " snap end\nat " + std::to_string(snap_at + 100) + " key esc\nat " +
         std::to_string(snap_at + 1100) + " key esc\n";
}

std::vector<EnglishCase> english_cases() {
  return {
      {"TheOpeningAndTheMenu", "at 100 snap opening\nat 200 key x\nat 500 snap menu\nat 600 key esc\n",
       "at 100 snap opening\nat 200 key x\nat 500 snap menu\nat 600 key esc\n"},
      {"TheDescription", "at 0 key i\nat 300 snap description\nat 400 key esc\n",
       "at 0 key i\nat 300 snap description\nat 400 key esc\n"},
      {"AGameThePlayerWinsStartedWithP", game("p", "122134232121355445", 38900),
       game("j", "122134232121355445", 38900), 0},
      {"AGameTheComputerWinsStartedWithJ", game("j", "14544716", 18900), game("j", "14544716", 18900), 1},
      {"A28PairDraw", game("p", "1221342321213554445476667677", 58900),
       game("j", "1221342321213554445476667677", 58900), 2},
      {"TheDemonstrationToItsEndScreenThenTheMenu",
       "at 0 key x\nat 100 key d\nat 20000 snap demo\nat 59990 snap demo-end\nat 60000 key x\n"
       "at 66000 snap menu-after-demo\nat 66100 key esc\n",
       // The demonstration ends with the player's side winning, on the player's result picture.
       "at 0 key x\nat 100 key d\nat 20000 snap demo\nat 59990 snap demo-end\nat 60000 key x\n"
       "at 66000 snap menu-after-demo\nat 66100 key esc\n",
       0},
  };
}

class English : public ::testing::TestWithParam<EnglishCase> {};

TEST_P(English, GoesAsTheHungarianRunWithOnlyTheTextsChanged) {
  const EnglishCase& c = GetParam();
  const LanguageRun en = run_in(Language::english, c.english);
  const LanguageRun hu = run_in(Language::hungarian, c.hungarian);
  ASSERT_EQ(en.result.code, 0) << en.result.trace;
  ASSERT_EQ(hu.result.code, 0);

  // The same run, event by event and to the microsecond: moves, draws, tones, waits, screens.
  std::vector<std::string> en_lines, hu_lines;
  for (const TraceEvent& e : en.result.events) en_lines.push_back(without_texts(e));
  for (const TraceEvent& e : hu.result.events) hu_lines.push_back(without_texts(e));
  EXPECT_EQ(en_lines, hu_lines);

  // The words are the language's own.
  const std::vector<std::string> en_words = words_of(en.result);
  ASSERT_FALSE(en_words.empty());
  EXPECT_EQ(en_words.back(), "");
  EXPECT_EQ(en_words[en_words.size() - 2], in_cp437(texts::english().farewell));
  EXPECT_EQ(en.result.out, std::string(texts::english().farewell) + "\n\n");
  EXPECT_EQ(hu.result.out, std::string(texts::hungarian().farewell) + "\n\n");

  // Each screen is the English one: the same snapshots, each with other words than the Hungarian.
  ASSERT_EQ(en.snaps.size(), hu.snaps.size());
  for (const auto& [name, screen] : en.snaps) {
    ASSERT_TRUE(hu.snaps.count(name) == 1) << name;
    EXPECT_NE(screen, hu.snaps.at(name)) << name;
  }
  const auto en_data = testing_support::source_data_dir() / "en";
  if (en.snaps.count("opening") == 1) {
    EXPECT_EQ(en.snaps.at("opening"), testing_support::decode(en_data / "fokep.tom"));
  }
  if (c.result >= 0) {
    const ResultPicture picture = result_picture(testing_support::read_bytes(en_data / "nyert.sc"), c.result);
    const layout::Point at[] = {layout::kPlayerWonPicture, layout::kComputerWonPicture, layout::kDrawPicture};
    const std::string end = en.snaps.count("end") == 1 ? "end" : "demo-end";
    EXPECT_TRUE(shows_picture(en.snaps.at(end), picture, at[c.result]));
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, English, ::testing::ValuesIn(english_cases()), testing_support::CaseName());

// The English description is the one of data/en, line by line, as the game draws it.
TEST(EnglishDescription, ShowsTheEnglishLines) {
  const LanguageRun en = run_in(Language::english, "at 0 key i\nat 300 snap description\nat 400 key esc\n");
  std::vector<std::string> lines;
  int y = layout::kDescriptionTop;
  for (const TraceEvent& e : en.result.of("description")) {
    lines.push_back(e.str("text"));
    EXPECT_EQ(e.num("y"), y);
    y += layout::kDescriptionLineStep;
  }
  std::vector<std::string> expected;
  for (const std::string_view line : texts::english().description) expected.push_back(in_cp437(line));
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace flow_test

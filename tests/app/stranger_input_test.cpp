// A link, a script or a recording is a stranger's input: a link's recording writes no file where it is
// replayed, a script's snapshot replaces no picture it did not make, the words of either reach the terminal
// escaped, and --share prints no link that the runner would refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "session/link.h"
#include "support/case_name.h"
#include "support/child_process.h"
#include "support/fixture_data.h"
#include "support/scratch.h"
#include "support/xvfb.h"

namespace flow_test {
namespace {

namespace fs = std::filesystem;

const std::string kMine = "the player's own picture\n";

// No raw control byte reaches the terminal: each is shown as \xNN.
void expect_no_control_bytes(const std::string& text) {
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    EXPECT_TRUE(b == '\n' || (b >= 0x20 && b != 0x7F)) << "a raw control byte " << int{b} << " in: " << text;
  }
}

// --- A link's recording writes no file where it is replayed.

// The forms a link takes on the command line (docs/headless.md), each as the run is given it.
enum class LinkForm { whole, fragment, value, file_holding_it };

struct LinkFormCase {
  std::string name;
  LinkForm form;
};

class LinkRecordingSnaps : public ::testing::TestWithParam<LinkFormCase> {};

TEST_P(LinkRecordingSnaps, WriteNoFileAndReplaceNoPicture) {
  FixtureData data;
  Scratch scratch{"stranger"};
  scratch.file("holiday.png", kMine);
  const std::string link =
      session::share_link(session::kDefaultSite, "at 0 snap holiday\nat 5 snap other\nat 10 key esc\n");
  const std::string fragment = link.substr(link.find('#'));
  std::string given;
  switch (GetParam().form) {
    case LinkForm::whole:
      given = link;
      break;
    case LinkForm::fragment:
      given = fragment;
      break;
    case LinkForm::value:
      given = fragment.substr(3);  // after "#r="
      break;
    case LinkForm::file_holding_it:
      given = scratch.file("link.txt", link + "\n");
      break;
  }
  ChildSetup setup;
  setup.cwd = scratch.dir();
  const ChildResult r = run_amoba({"--headless", "--script", given, "--data", data.dir().string()}, setup);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(read_file(scratch.path("holiday.png")), kMine);
  EXPECT_FALSE(fs::exists(scratch.path("other.png")));
  EXPECT_NE(r.err.find("the recording's 2 snap lines are ignored: a link's recording writes no pictures\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Links, LinkRecordingSnaps,
                         ::testing::Values(LinkFormCase{"WholeLink", LinkForm::whole},
                                           LinkFormCase{"Fragment", LinkForm::fragment},
                                           LinkFormCase{"FragmentsValue", LinkForm::value},
                                           LinkFormCase{"FileHoldingTheLink", LinkForm::file_holding_it}),
                         testing_support::CaseName());

TEST(LinkRecording, TwentyThousandSnapNamesWriteNothing) {
  FixtureData data;
  Scratch scratch{"stranger"};
  std::string recording;
  for (int k = 0; k < 20000; ++k) recording += "at 0 snap p" + std::to_string(k) + "\n";
  recording += "at 10 key esc\n";
  const std::string link = scratch.file("link.txt", session::share_link(session::kDefaultSite, recording));
  ChildSetup setup;
  setup.cwd = scratch.dir();
  const ChildResult r = run_amoba({"--headless", "--script", link, "--data", data.dir().string()}, setup);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(scratch.names(), std::vector<std::string>{"link.txt"});
}

// --- A script's snapshot replaces no picture that was there before the run, unless --overwrite says so.

struct PictureCase {
  std::string name;
  bool link;       // the picture there is a link to the player's file
  bool overwrite;  // --overwrite
};

class PictureThereBeforeTheRun : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureThereBeforeTheRun, IsReplacedOnlyWhenAsked) {
  const PictureCase& c = GetParam();
  FixtureData data;
  Scratch scratch{"stranger"};
  const std::string mine = scratch.file("mine.png", kMine);
  if (c.link) {
    fs::create_symlink(mine, scratch.dir() / "holiday.png");
  } else {
    scratch.file("holiday.png", kMine);
  }
  // The second snapshot of the same name replaces the first: that one the run made.
  std::vector<std::string> args = {
      "--headless",
      "--script",
      scratch.file("s.txt", "at 0 snap holiday\nat 5 snap holiday\nat 10 key esc\n"),
      "--snap-dir",
      scratch.dir().string(),
      "--data",
      data.dir().string()};
  if (c.overwrite) args.emplace_back("--overwrite");
  const ChildResult r = run_amoba(args);
  EXPECT_EQ(read_file(mine), kMine) << "a link's target is never written";
  if (c.overwrite) {
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(read_file(scratch.path("holiday.png")).substr(1, 3), "PNG");
  } else {
    EXPECT_EQ(r.code, 74) << r.err;
    EXPECT_EQ(r.err, "amoba: the snapshot 'holiday' would replace " + scratch.path("holiday.png") +
                         ", which is there already (--overwrite lets it)\n");
    EXPECT_TRUE(r.out.empty()) << "the run started: " << r.out;
    EXPECT_EQ(fs::is_symlink(scratch.dir() / "holiday.png"), c.link);
  }
}

INSTANTIATE_TEST_SUITE_P(Snapshots, PictureThereBeforeTheRun,
                         ::testing::Values(PictureCase{"FileIsKept", false, false},
                                           PictureCase{"LinkIsKept", true, false},
                                           PictureCase{"FileIsReplacedWithOverwrite", false, true},
                                           PictureCase{"LinkIsReplacedInItsPlaceWithOverwrite", true, true}),
                         testing_support::CaseName());

// --- A stranger's words reach the terminal escaped.

struct WordsCase {
  std::string name;
  std::string recording;
  bool as_link;       // given as a link rather than a file
  std::string shown;  // what standard error shows of it
};

class StrangersWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(StrangersWords, AreShownEscaped) {
  const WordsCase& c = GetParam();
  FixtureData data;
  Scratch scratch{"stranger"};
  const std::string given = c.as_link ? session::share_link(session::kDefaultSite, c.recording)
                                      : scratch.file("s.txt", c.recording);
  const ChildResult r = run_amoba({"--headless", "--script", given, "--data", data.dir().string()});
  EXPECT_EQ(r.code, 64) << r.err;
  EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
  expect_no_control_bytes(r.err);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, StrangersWords,
    ::testing::Values(WordsCase{"LinksControlsSetTheTitle", "controls \x1b]0;owned\x07\nat 0 key esc\n", true,
                                "the link:1: unknown controls '\\x1b]0;owned\\x07' (classic or comfort)"},
                      WordsCase{"LinksLanguageWritesTheClipboard", "lang \x1b]52;c;aGk=\x07\nat 0 key esc\n",
                                true, "the link:1: unknown language '\\x1b]52;c;aGk=\\x07' (hu, en)"},
                      WordsCase{"ScriptsControlsClearTheScreen", "controls \x1b[2J\nat 0 key esc\n", false,
                                ":1: unknown controls '\\x1b[2J' (classic or comfort)"},
                      WordsCase{"ScriptsLanguageOnItsSecondLine",
                                "# mine\nlang \x9b"
                                "31m\nat 0 key esc\n",
                                false, ":2: unknown language '\\x9b31m' (hu, en)"}),
    testing_support::CaseName());

// --- --share prints a link only to a recording the runner replays.

struct ShareCase {
  std::string name;
  std::string recording;
  std::string says;  // after "FILE"
};

class ShareOfARecording : public ::testing::TestWithParam<ShareCase> {};

TEST_P(ShareOfARecording, TheRunnerRefusesIsRefusedWithItsWords) {
  const ShareCase& c = GetParam();
  FixtureData data;
  Scratch scratch{"stranger"};
  const std::string file = scratch.file("r.txt", c.recording);
  const ChildResult shared = run_amoba({"--share", file});
  EXPECT_EQ(shared.code, 64) << shared.err;
  EXPECT_TRUE(shared.out.empty()) << shared.out;
  EXPECT_EQ(shared.err, "amoba: " + file + c.says + "\n");
  // The runner's own words for it.
  const ChildResult ran = run_amoba({"--headless", "--script", file, "--data", data.dir().string()});
  EXPECT_EQ(ran.code, 64);
  EXPECT_EQ(ran.err, shared.err);
}

INSTANTIATE_TEST_SUITE_P(
    Share, ShareOfARecording,
    ::testing::Values(ShareCase{"UnknownLanguage", "lang xx\nat 0 key esc\n",
                                ":1: unknown language 'xx' (hu, en)"},
                      ShareCase{"UnknownControls", "clock 10:00:00.00\ncontrols fast\nat 0 key esc\n",
                                ":2: unknown controls 'fast' (classic or comfort)"},
                      ShareCase{"LanguageTwice", "lang en\nlang hu\nat 0 key esc\n",
                                ":2: the setting 'lang' a second time (first on line 1)"}),
    testing_support::CaseName());

// --- The fragment's value alone is a link wherever a link is taken.

TEST(LinkForms, TheFragmentsValueReplaysInTheWindowToo) {
  const std::string link = session::share_link(session::kDefaultSite, "at 0 key esc\n");
  const std::string value = link.substr(link.find("#r=") + 3);
  // A display that no server has: the window run reads its recording, then finds no display.
  const testing_support::UnusedDisplay display;
  ASSERT_FALSE(display.name().empty()) << "no display number could be held";
  Scratch config{"stranger"};
  ChildSetup setup;
  setup.env = {{"SDL_VIDEODRIVER", "x11"},
               {"DISPLAY", display.name()},
               {"ASAN_OPTIONS", "detect_leaks=0"},
               {"XDG_CONFIG_HOME", config.dir().string()}};
  setup.unset = {"WAYLAND_DISPLAY"};
  const ChildResult r = run_amoba({"--replay", value}, setup);
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_EQ(r.err.find("cannot open the script"), std::string::npos) << r.err;
}

TEST(LinkForms, AWordThatIsNoLinkIsStillAFileThatIsMissing) {
  const ChildResult r = run_amoba({"--headless", "--script", "holiday"});
  EXPECT_EQ(r.code, 64);
  EXPECT_EQ(r.err.rfind("amoba: holiday: cannot open the script: ", 0), 0u) << r.err;
}

}  // namespace
}  // namespace flow_test

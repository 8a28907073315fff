// The settings file is the player's: written through a link, never through a file planted beside it, with
// its permissions, not at all when read-only, onto what it holds at the close (an edit made while the game
// ran is kept), whole when windows close at once, and each failure said with its reason. Where HOME names
// no place there is no settings file, and a damaged file's words reach the terminal escaped.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/settings.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using backends::common::WindowState;
using testing_support::TempDir;

// Each test lays out files in a temporary folder, reads the settings, often changes the disk
// behind the program's back, then saves a window state and compares the file's exact bytes and the
// message. The order matters: the Settings object read first stands for what the game knew at its
// start, and the save is given that same object after the edit. PlayersSettings holds the shared
// folder, path and checks; the tests of failing places and of HOME build their own folders
// instead.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Makes the parent folders first, so a test can start from an empty temporary folder. An existing
// file is emptied and rewritten, and the unnamed stream closes at the end of its statement, so the
// text is in the file before the caller goes on.
void write_file(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// The lambda keeps its own copy of the map, so it stays valid after the caller's map is gone. A
// name not in the map gives nullopt, which keeps an unset variable apart from one set to an empty
// value.
app::Getenv env_of(std::map<std::string, std::string> vars) {
  return [vars](const char* name) -> std::optional<std::string> {
    const auto it = vars.find(name);
    return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
}

// A comment, a setting the window does not touch and the window's size: a save of 800x600 may
// change the third line alone, and a loss of either other line shows in the comparison.
const std::string kHand = "# mine\nvolume = 30\nwindow = 640x480\n";

// GoogleTest builds a new fixture object for each test, so no settings file carries over. The
// amoba folder does not exist until a test makes it.
class PlayersSettings : public ::testing::Test {
 protected:
  fs::path dir() const { return dir_.path() / "amoba"; }
  fs::path file() const { return dir() / "settings.conf"; }
  // For files that must read without complaint, a missing one included: any message fails the
  // test. Damaged files go through app::read_settings directly.
  app::Settings read() {
    std::ostringstream err;
    app::Settings s = app::read_settings(file(), err);
    EXPECT_TRUE(err.str().empty()) << err.str();
    return s;
  }
  // Saves the window's state; what it said.
  std::string save(const app::Settings& s, const WindowState& state, bool expect_written = true) {
    std::ostringstream err;
    EXPECT_EQ(app::save_window_state(s, state, err), expect_written) << err.str();
    return err.str();
  }
  // Only the settings file (and whatever the test made) is left in its folder: no temporary file.
  void expect_no_temporary_file() const {
    // The iterator throws if the folder is missing, so call this after the folder is made. Any
    // name containing .new counts, which rules it out for the tests that plant such links
    // themselves.
    for (const auto& e : fs::directory_iterator(dir())) {
      EXPECT_EQ(e.path().filename().string().find(".new"), std::string::npos) << e.path();
    }
  }
  TempDir dir_{"players"};
};

// --- Written through a link, never through a file planted beside it.

struct PlantedCase {
  std::string name;
  std::string planted;  // the name of the link planted beside the settings file
};

class PlantedBesideTheSettings : public PlayersSettings, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(PlantedBesideTheSettings, IsNeverWrittenThrough) {
  write_file(file(), kHand);
  const std::string victim = (dir_.path() / "victim.txt").string();
  write_file(victim, "the victim's text\n");
  // The save runs in this very process, so its id is the one to plant: with process id 4711,
  // settings.conf.PID.new becomes settings.conf.4711.new.
  std::string planted = GetParam().planted;
  if (const std::size_t at = planted.find("PID"); at != std::string::npos) {
    planted.replace(at, 3, std::to_string(::getpid()));
  }
  fs::create_symlink(victim, dir() / planted);
  const app::Settings s = read();
  EXPECT_EQ(save(s, WindowState{800, 600, false}), "");
  EXPECT_EQ(read_file(victim), "the victim's text\n");
  // Had the planted link been renamed into place, the settings file would now be a link itself.
  EXPECT_FALSE(fs::is_symlink(file()));
  EXPECT_EQ(read_file(file()), "# mine\nvolume = 30\nwindow = 800x600\n");
  EXPECT_TRUE(fs::is_symlink(dir() / planted)) << "the planted link is left as it is";
}

INSTANTIATE_TEST_SUITE_P(Settings, PlantedBesideTheSettings,
                         ::testing::Values(PlantedCase{"TheOldTemporaryName", "settings.conf.new"},
                                           PlantedCase{"ThisProcesssTemporaryName", "settings.conf.PID.new"}),
                         testing_support::CaseName());

TEST_F(PlayersSettings, ALinkStaysALinkAndItsTargetIsWritten) {
  const fs::path dotfiles = dir_.path() / "dotfiles" / "amoba.conf";
  write_file(dotfiles, kHand);
  fs::create_directories(dir());
  // A relative link is resolved from the folder it lies in, so this one leads from amoba up to the
  // temporary folder and down into dotfiles.
  fs::create_symlink(fs::path("..") / "dotfiles" / "amoba.conf", file());
  const app::Settings s = read();
  EXPECT_EQ(save(s, WindowState{800, 600, true}), "");
  EXPECT_TRUE(fs::is_symlink(file()));
  EXPECT_EQ(read_file(dotfiles), "# mine\nvolume = 30\nwindow = 800x600\nfullscreen = yes\n");
  expect_no_temporary_file();
  // Without this check the loop below would pass on an empty folder.
  EXPECT_TRUE(fs::is_empty(dotfiles.parent_path()) == false);
  for (const auto& e : fs::directory_iterator(dotfiles.parent_path())) {
    EXPECT_EQ(e.path().filename(), "amoba.conf") << "no temporary file left beside the target";
  }
}

// --- Its permissions are kept; a read-only file is not written.

TEST_F(PlayersSettings, KeepsItsPermissions) {
  write_file(file(), kHand);
  // Owner-only access differs from the usual mode of a new file, so a replacement made with
  // default permissions would be noticed.
  fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
  const app::Settings s = read();
  EXPECT_EQ(save(s, WindowState{800, 600, false}), "");
  EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(read_file(file()), "# mine\nvolume = 30\nwindow = 800x600\n");
}

TEST_F(PlayersSettings, AReadOnlyFileIsNotWritten) {
  write_file(file(), kHand);
  fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const app::Settings s = read();
  // Leaving a read-only file alone is no failure: the save still returns true and says nothing,
  // even though the state differs from the file.
  EXPECT_EQ(save(s, WindowState{800, 600, true}), "");
  EXPECT_EQ(read_file(file()), kHand);
  expect_no_temporary_file();
}

// --- What the player does while the game runs is kept.

TEST_F(PlayersSettings, AnEditMadeWhileTheGameRanIsKept) {
  write_file(file(), kHand);
  const app::Settings s = read();
  write_file(file(), "# mine\nvolume = 70\nwindow = 640x480\nmute = yes\n");  // the player, meanwhile
  EXPECT_EQ(save(s, WindowState{800, 600, false}), "");
  // The Settings object still says volume 30; the 70 shows that the other lines come from the file
  // as it is at the save.
  EXPECT_EQ(read_file(file()), "# mine\nvolume = 70\nwindow = 800x600\nmute = yes\n");
}

TEST_F(PlayersSettings, OnlyTheLinesTheGameChangedAreWritten) {
  write_file(file(), kHand);
  const app::Settings s = read();
  // The player sets fullscreen and another size while the game runs; the game's window kept its size.
  const std::string edited = "# mine\nvolume = 30\nwindow = 1024x768\nfullscreen = yes\n";
  write_file(file(), edited);
  // The state equals what was read at the start, 640x480 and not fullscreen, so the game changed
  // nothing. A comparison with the file's present 1024x768 would wrongly undo the player's edit.
  EXPECT_EQ(save(s, WindowState{640, 480, false}), "");
  EXPECT_EQ(read_file(file()), edited);
}

TEST_F(PlayersSettings, AFileMadeWhileTheGameRanIsNotReplacedByTheTemplate) {
  const app::Settings s = read();
  ASSERT_FALSE(s.present);
  write_file(file(), "volume = 20\n");
  EXPECT_EQ(save(s, WindowState{800, 600, false}), "");
  // The window line is added at the end, since the file had none to change.
  EXPECT_EQ(read_file(file()), "volume = 20\nwindow = 800x600\n");
}

TEST_F(PlayersSettings, AFileDamagedWhileTheGameRanIsLeftAloneAndSaidOnce) {
  write_file(file(), kHand);
  const app::Settings s = read();
  write_file(file(), "volume = \x1b]52;c;aGk=\x07\n");
  const std::string err = save(s, WindowState{800, 600, false}, false);
  // The whole text is compared, so a message said twice would fail too.
  EXPECT_EQ(err,
            "amoba: " + file().string() +
                ": line 1: '\\x1b]52;c;aGk=\\x07' is no volume (a number 0 to 100); the window's state is "
                "not written there\n");
  EXPECT_EQ(read_file(file()), "volume = \x1b]52;c;aGk=\x07\n");
}

// --- Windows closing at once leave one whole file, and none says a failure.

TEST_F(PlayersSettings, FourWindowsClosingAtOnceEachWriteAWholeFile) {
  write_file(file(), kHand);
  const app::Settings s = read();
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> said(4);
    std::vector<bool> written(4);
    std::vector<std::thread> windows;
    for (int k = 0; k < 4; ++k) {
      // The counter is captured by value because the loop changes it while the thread runs; the
      // rest is captured by reference and outlives the join.
      windows.emplace_back([&, k] {
        std::ostringstream err;
        written[static_cast<std::size_t>(k)] =
            app::save_window_state(s, WindowState{700 + k, 500, false}, err);
        said[static_cast<std::size_t>(k)] = err.str();
      });
    }
    for (std::thread& t : windows) t.join();
    for (int k = 0; k < 4; ++k) {
      EXPECT_TRUE(written[static_cast<std::size_t>(k)]) << said[static_cast<std::size_t>(k)];
      EXPECT_EQ(said[static_cast<std::size_t>(k)], "");
    }
    // Any of the widths 700 to 703 may have been saved last, so the size is not checked, just that
    // the file reads well and kept its volume.
    const app::Settings back = read();
    ASSERT_TRUE(back.usable);
    EXPECT_EQ(back.values.at("volume"), "30");
    expect_no_temporary_file();
  }
}

// --- A save that fails says why.

TEST_F(PlayersSettings, AFailedSaveSaysTheSystemsReason) {
  struct Case {
    const char* name;
    // Builds the obstacle under the given base and returns a settings path that runs through it.
    std::function<fs::path(const fs::path& base)> place;  // where the settings file is to be, made so
    const char* reason;
  };
  // A regular file used as a folder gives the first reason. In the second, a points to b and b
  // back to a, so the path never resolves; a link may be made before its target exists.
  const std::vector<Case> cases = {
      {"FolderUnderAFile",
       [](const fs::path& base) {
         write_file(base / "blocker", "");
         return base / "blocker" / "settings.conf";
       },
       "Not a directory"},
      {"LinkLoop",
       [](const fs::path& base) {
         fs::create_directories(base / "loop");
         fs::create_symlink("b", base / "loop" / "a");
         fs::create_symlink("a", base / "loop" / "b");
         return base / "loop" / "a" / "settings.conf";
       },
       "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    const TempDir base("players-fail");
    // Nothing is read here: the path alone is set, so the save itself has to meet the obstacle.
    app::Settings s;
    s.path = c.place(base.path());
    std::ostringstream err;
    EXPECT_FALSE(app::save_window_state(s, WindowState{700, 500, false}, err)) << c.name;
    EXPECT_EQ(err.str(), "amoba: cannot write the settings file " + s.path.string() + ": " + c.reason + "\n")
        << c.name;
  }
}

// --- Where HOME names no place there is no settings file.

TEST(SettingsPlace, AHomeThatNamesNoPlaceGivesNoSettingsFile) {
  const TempDir home("players-home");
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::optional<std::string> path;
  };
  // The folder gone is never made. Neither is cfg, yet its path is expected: an absolute
  // XDG_CONFIG_HOME is enough without a usable HOME, and the settings folder need not exist yet.
  const std::vector<Case> cases = {
      {"EmptyHome", {{"HOME", ""}}, std::nullopt},
      {"RelativeHome", {{"HOME", "relhome"}}, std::nullopt},
      {"RelativeHomeRelativeXdg", {{"HOME", "relhome"}, {"XDG_CONFIG_HOME", "cfg"}}, std::nullopt},
      {"MissingHome", {{"HOME", (home.path() / "gone").string()}}, std::nullopt},
      {"Home", {{"HOME", home.path().string()}}, (home.path() / ".config/amoba/settings.conf").string()},
      {"XdgUnderAMissingHome",
       {{"HOME", (home.path() / "gone").string()}, {"XDG_CONFIG_HOME", (home.path() / "cfg").string()}},
       (home.path() / "cfg/amoba/settings.conf").string()},
  };
  for (const Case& c : cases) {
    const auto p = app::settings_path_in_use(env_of(c.env));
    EXPECT_EQ(p ? std::optional<std::string>(p->string()) : std::nullopt, c.path) << c.name;
  }
}

// --- A damaged file's words reach the terminal escaped.

TEST_F(PlayersSettings, ADamagedLineIsShownEscaped) {
  struct Case {
    const char* name;
    std::string text;
    const char* shown;
  };
  // The NUL case passes its length, 12 bytes with the newline, because a plain literal would end
  // at the NUL. The E of ELF is written \x45, since a letter E right after \x7f would be read as
  // one more hex digit.
  const std::vector<Case> cases = {
      {"TitleEscape", "\x1b]0;owned\x07\n", "line 1: '\\x1b]0;owned\\x07' is no NAME = VALUE"},
      {"ClipboardInAValue", "volume = \x1b]52;c;aGk=\x07\n", "'\\x1b]52;c;aGk=\\x07' is no volume"},
      {"EscapeInAName", "\x1b[2Jvolume = 3\n", "no setting is called '\\x1b[2Jvolume'"},
      {"NulByte", std::string("mute = y\0es\n", 12), "'y\\x00es' is no mute"},
      {"BinaryBytes", "\x7f\x45LF\x01\x02\xff\n", "'\\x7fELF\\x01\\x02\\xff' is no NAME = VALUE"},
  };
  for (const Case& c : cases) {
    write_file(file(), c.text);
    std::ostringstream err;
    const app::Settings s = app::read_settings(file(), err);
    EXPECT_FALSE(s.usable) << c.name;
    EXPECT_NE(err.str().find(c.shown), std::string::npos) << c.name << ": " << err.str();
    for (const char ch : err.str()) {
      // Where char is signed, a byte such as 0xff is negative and would be mistaken for a control
      // byte; the cast prevents that.
      const auto b = static_cast<unsigned char>(ch);
      EXPECT_TRUE(b == '\n' || (b >= 0x20 && b != 0x7F)) << c.name << ": a raw byte " << int{b};
    }
  }
}

}  // namespace

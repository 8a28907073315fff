// The settings file: where it is, what a good and a damaged one give, the command line winning over it, and
// the window's state written back with every other line kept.
#include "app/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// The bytes are read in binary mode, so later comparisons are exact to the last space and newline.
// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The parent directories are made first, because a fresh temporary directory has no "amoba" in it
// yet. Old content is replaced, and the temporary stream closes at the end of its statement, so
// the text can be read back as soon as this returns.
void write_file(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// The lambda keeps its own copy of the map, so it outlives the argument. A name not in the map
// gives nullopt, while one mapped to "" gives an empty string: the path cases need both, an unset
// variable and an empty one.
app::Getenv env_of(std::map<std::string, std::string> vars) {
  return [vars](const char* name) -> std::optional<std::string> {
    const auto it = vars.find(name);
    return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
}

TEST(SettingsPath, XdgConfigHomeThenHome) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::optional<std::string> path;
  };
  const std::vector<Case> cases = {
      {"XdgConfigHome", {{"XDG_CONFIG_HOME", "/x/cfg"}, {"HOME", "/h"}}, "/x/cfg/amoba/settings.conf"},
      {"RelativeXdgIsIgnored",
       {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/h"}},
       "/h/.config/amoba/settings.conf"},
      {"EmptyXdgIsIgnored", {{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}}, "/h/.config/amoba/settings.conf"},
      {"HomeOnly", {{"HOME", "/h"}}, "/h/.config/amoba/settings.conf"},
      {"Neither", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto p = app::settings_path(env_of(c.env));
    // The path is turned into optional text so that one comparison covers both outcomes: "Neither"
    // expects no path at all, not an empty one.
    EXPECT_EQ(p ? std::optional<std::string>(p->string()) : std::nullopt, c.path) << c.name;
  }
}

// GoogleTest builds a new fixture for each test, so each starts with a temporary directory of its
// own and no settings file in it.
class SettingsFile : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return dir_.path() / "amoba" / "settings.conf"; }
  // What the reader reports is caught in a string stream and handed over on request; a test that
  // passes no pointer drops the messages and has to judge by the Settings alone.
  app::Settings read(std::string* err = nullptr) {
    std::ostringstream e;
    app::Settings s = app::read_settings(file(), e);
    if (err != nullptr) *err = e.str();
    return s;
  }
  TempDir dir_{"settings"};
};

// Absent but usable is a state of its own: a damaged file is present and not usable. Saving tells
// them apart, since the first gets a new file and the second is left as it is.
TEST_F(SettingsFile, AMissingFileIsNoFault) {
  std::string err;
  const app::Settings s = read(&err);
  EXPECT_FALSE(s.present);
  EXPECT_TRUE(s.usable);
  EXPECT_TRUE(s.values.empty());
  EXPECT_EQ(err, "");
}

TEST_F(SettingsFile, TheTemplateIsCommentedAndReadsBackAsTheDefaults) {
  write_file(file(), app::settings_template(backends::common::WindowState{800, 600, false}));
  std::string err;
  const app::Settings s = read(&err);
  EXPECT_EQ(err, "");
  ASSERT_TRUE(s.usable);
  // The window and fullscreen values come from the WindowState given to the template; the others
  // are its fixed defaults.
  const std::map<std::string, std::string> expected = {
      {"controls", "classic"}, {"fullscreen", "no"}, {"scale", "0"},       {"window", "800x600"},
      {"aspect", "yes"},       {"filter", "sharp"},  {"volume", "100"},    {"mute", "no"},
      {"speaker", "filtered"}, {"language", "hu"},   {"level", "classic"}, {"players", "1"}};
  EXPECT_EQ(s.values, expected);
  // Every setting has a comment above it.
  const std::string text = read_file(file());
  for (const auto& [name, value] : expected) {
    const std::size_t at = text.find("\n" + name + " = ");
    ASSERT_NE(at, std::string::npos) << name;
    // Here `at` is the newline that ends the line above, so the search from at - 1 finds the
    // newline that starts that line. In "x\n# c\nmute = no", at is 5 and both searches give 1.
    // With a blank line between comment and setting they would give 1 and 5, and the check fails.
    EXPECT_EQ(text.rfind("\n# ", at), text.rfind('\n', at - 1)) << name << ": no comment right above";
  }
  // Applied, the defaults change nothing.
  app::Options defaults;
  app::Options applied;
  app::apply_settings(s, applied);
  EXPECT_EQ(applied.controls, defaults.controls);
  EXPECT_EQ(applied.window.scale, defaults.window.scale);
  EXPECT_EQ(applied.sound.volume, defaults.sound.volume);
  EXPECT_EQ(applied.window.filter, defaults.window.filter);
  // The size does differ from a fresh Options: the template's scale is 0, which lets its 800x600
  // take effect.
  EXPECT_EQ(applied.window.width, 800);
  EXPECT_EQ(applied.window.height, 600);
}

TEST_F(SettingsFile, ValuesApplyWhereTheCommandLineGivesNone) {
  // The layout varies on purpose: spaces around a whole line, a blank line, and an equals sign
  // with no spaces. Nearly every value differs from its default, so a setting that was not applied
  // would show.
  write_file(file(),
             "# hand-edited\n"
             "  controls = comfort  \n"
             "\n"
             "fullscreen=yes\n"
             "volume = 40\n"
             "mute = yes\n"
             "filter = nearest\n"
             "aspect = no\n"
             "speaker = raw\n"
             "scale = 3\n"
             "language = en\n"
             "window = 1000x700\n");
  const app::Settings s = read();
  ASSERT_TRUE(s.usable);
  app::Options o;
  app::apply_settings(s, o);
  EXPECT_EQ(o.controls, "comfort");
  EXPECT_TRUE(o.window.fullscreen);
  EXPECT_EQ(o.sound.volume, 40);
  EXPECT_TRUE(o.sound.mute);
  EXPECT_EQ(o.window.filter, backends::common::Filter::nearest);
  EXPECT_FALSE(o.window.aspect);
  EXPECT_EQ(o.sound.model, backends::common::SpeakerModel::raw);
  EXPECT_EQ(o.window.scale, 3);
  EXPECT_EQ(o.language, "en");
  EXPECT_EQ(o.window.width, 0) << "a scale of the file's own wins over the size the window had";

  // What the command line gives wins.
  app::Options given;
  given.sound.volume = 90;
  given.controls = "classic";
  given.window.scale = 0;
  given.language = "hu";
  // Precedence goes by the names listed here, not by comparing values with the defaults. Controls
  // is set to "classic", which is also the default, and must still hold against the file's
  // "comfort".
  given.given = {"volume", "controls", "scale", "language"};
  app::apply_settings(s, given);
  EXPECT_EQ(given.sound.volume, 90);
  EXPECT_EQ(given.controls, "classic");
  EXPECT_EQ(given.window.scale, 0);
  EXPECT_EQ(given.language, "hu");
  EXPECT_EQ(given.window.width, 1000) << "--scale 0 means what the file's scale 0 means: the size it had";
  EXPECT_EQ(given.window.height, 700);
  // Mute is not among the names given, so the file's "yes" still applies beside the options that
  // won.
  EXPECT_TRUE(given.sound.mute);

  // A scale given wins over the size the window had.
  app::Options scaled;
  scaled.window.scale = 2;
  scaled.given = {"scale"};
  app::apply_settings(s, scaled);
  EXPECT_EQ(scaled.window.scale, 2);
  EXPECT_EQ(scaled.window.width, 0);
}

// A comment may follow a value on its line: what follows the '#' is no part of the value.
TEST_F(SettingsFile, ACommentAfterAValueIsIgnored) {
  write_file(file(),
             "volume = 40  # quieter\n"
             "controls = comfort# no space before it\n"
             "window = 800x600\t# tabs too\n"
             "mute = no #\n"
             "# a line of its own, = with an equals sign\n");
  std::string err;
  const app::Settings s = read(&err);
  EXPECT_EQ(err, "");
  ASSERT_TRUE(s.usable);
  // The map holds just the four settings the file names; those left out are not filled in with
  // defaults.
  const std::map<std::string, std::string> expected = {
      {"volume", "40"}, {"controls", "comfort"}, {"window", "800x600"}, {"mute", "no"}};
  EXPECT_EQ(s.values, expected);
}

// The sample the README shows is one the game reads as it stands, each value the default's.
TEST_F(SettingsFile, TheReadmesSampleIsRead) {
  const std::string readme = read_file(std::filesystem::path(AMOBA_SOURCE_DIR) / "README.md");
  const std::size_t heading = readme.find("### Settings kept between runs");
  ASSERT_NE(heading, std::string::npos);
  // The search wants a bare fence followed at once by a newline, so a language tag on the sample's
  // opening fence would make it miss.
  const std::size_t begin = readme.find("```\n", heading);
  ASSERT_NE(begin, std::string::npos);
  const std::size_t end = readme.find("```\n", begin + 4);
  ASSERT_NE(end, std::string::npos);
  // The 4 is the length of the fence with its newline. With begin at 100 and end at 160, this
  // copies 56 characters from 104 to 159, the sample without either fence.
  write_file(file(), readme.substr(begin + 4, end - begin - 4));
  std::string err;
  const app::Settings s = read(&err);
  EXPECT_EQ(err, "");
  ASSERT_TRUE(s.usable);
  write_file(file(), app::settings_template(backends::common::WindowState{960, 720, false}));
  // The sample's values are already held in `s`, so the same path can be reused for the template.
  // The sample must list every setting the template does, with a window of 960x720.
  EXPECT_EQ(s.values, read().values);
}

TEST_F(SettingsFile, ADamagedFileIsReportedInOneLineAndNotUsed) {
  struct Case {
    const char* name;
    std::string text;
    const char* says;
  };
  // In "Binary" the explicit length 8 keeps the two NUL bytes, where a plain literal would stop at
  // the first. The literal is split after \x7f because the E that follows is a hex digit and would
  // be taken into the escape.
  const std::vector<Case> cases = {
      {"NoEquals", "volume 40\n", "line 1: 'volume 40' is no NAME = VALUE"},
      {"OnlyAComment", "volume = # 40\n", "line 1: '' is no volume"},
      {"UnknownName", "# ok\nloudness = 3\n", "line 2: no setting is called 'loudness'"},
      {"BadNumber", "volume = loud\n", "line 1: 'loud' is no volume (a number 0 to 100)"},
      {"NumberTooLarge", "volume = 101\n", "'101' is no volume"},
      {"ScaleOutOfRange", "scale = 17\n", "'17' is no scale"},
      {"BadWord", "controls = fast\n", "'fast' is no controls (classic or comfort)"},
      {"BadSize", "window = 800 by 600\n", "'800 by 600' is no window"},
      {"Twice", "mute = yes\nmute = no\n", "line 2: 'mute' a second time"},
      {"UnknownLanguage", "language = xx\n", "'xx' is no language (hu or en)"},
      {"Binary",
       std::string("\x7f"
                   "ELF\x01\x02\x00\x00",
                   8),
       "line 1"},
  };
  for (const Case& c : cases) {
    // A good line follows each fault. If the reader kept what it could parse, controls would
    // become "comfort"; the checks below want no values and "classic".
    write_file(file(), c.text + "controls = comfort\n");
    std::string err;
    const app::Settings s = read(&err);
    EXPECT_TRUE(s.present) << c.name;
    EXPECT_FALSE(s.usable) << c.name;
    EXPECT_TRUE(s.values.empty()) << c.name;
    // Searching backwards from position 0 can match just there, so this tests that the message
    // begins with the program's name and the file's path.
    EXPECT_EQ(err.rfind("amoba: " + file().string() + ": ", 0), 0u) << c.name << ": " << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << c.name << ": " << err;
    EXPECT_NE(err.find("the settings file is not used\n"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    app::Options o;
    app::apply_settings(s, o);
    EXPECT_EQ(o.controls, "classic") << c.name;
    // Never written over.
    EXPECT_TRUE(app::save_window_state(s, backends::common::WindowState{640, 480, true}, std::cerr));
    EXPECT_EQ(read_file(file()), c.text + "controls = comfort\n") << c.name;
  }
}

TEST_F(SettingsFile, NoFileInItsPlaceIsReportedAndLeftAlone) {
  // This makes a directory at the settings file's own path, so the name exists but cannot be read
  // as a file.
  std::filesystem::create_directories(file());
  std::string err;
  const app::Settings s = read(&err);
  EXPECT_FALSE(s.usable);
  EXPECT_NE(err.find("no file"), std::string::npos) << err;
  EXPECT_TRUE(app::save_window_state(s, backends::common::WindowState{640, 480, false}, std::cerr));
  EXPECT_TRUE(std::filesystem::is_directory(file()));
}

TEST_F(SettingsFile, TheWindowsStateIsWrittenWithEveryOtherLineKept) {
  // The spaces after 30, the comments and the blank line must all survive. There is a window line
  // to replace but no fullscreen line, so that one has to be added at the end.
  const std::string hand =
      "# my settings\nvolume = 30   \n# the window:\nwindow = 1x1\n\ncontrols = comfort\n";
  write_file(file(), hand);
  app::Settings s = read();
  ASSERT_TRUE(s.usable);
  ASSERT_TRUE(app::save_window_state(s, backends::common::WindowState{1024, 768, true}, std::cerr));
  EXPECT_EQ(read_file(file()),
            "# my settings\nvolume = 30   \n# the window:\nwindow = 1024x768\n\ncontrols = comfort\n"
            "fullscreen = yes\n");
  // Once more: the lines are replaced where they stand, none added.
  s = read();
  ASSERT_TRUE(app::save_window_state(s, backends::common::WindowState{900, 700, false}, std::cerr));
  EXPECT_EQ(read_file(file()),
            "# my settings\nvolume = 30   \n# the window:\nwindow = 900x700\n\ncontrols = comfort\n"
            "fullscreen = no\n");
  // No leftover with the suffix ".new" may stay beside the settings file after a save.
  EXPECT_FALSE(std::filesystem::exists(file().string() + ".new"));
}

TEST_F(SettingsFile, AMissingFileIsWrittenWholeWithItsDirectory) {
  // Neither the file nor its "amoba" directory exists at this point, so the save has to make both.
  const app::Settings s = read();
  ASSERT_TRUE(app::save_window_state(s, backends::common::WindowState{700, 500, false}, std::cerr));
  const app::Settings back = read();
  ASSERT_TRUE(back.usable);
  EXPECT_EQ(back.values.at("window"), "700x500");
  EXPECT_EQ(back.values.at("fullscreen"), "no");
  EXPECT_EQ(read_file(file()), app::settings_template(backends::common::WindowState{700, 500, false}));
}

TEST_F(SettingsFile, AFileThatCannotBeWrittenIsOneLine) {
  // Its directory would be under a file: nothing can be made there.
  write_file(dir_.path() / "blocker", "");
  // The Settings is built by hand with just a path, so no read comes before the save. A regular
  // file as parent blocks the write even for root, which a permission bit would not.
  app::Settings s;
  s.path = dir_.path() / "blocker" / "settings.conf";
  std::ostringstream err;
  // False means that a write was tried and failed, unlike the true returned when a damaged file is
  // left alone.
  EXPECT_FALSE(app::save_window_state(s, backends::common::WindowState{700, 500, false}, err));
  const std::string text = err.str();
  EXPECT_EQ(text.rfind("amoba: cannot write the settings file ", 0), 0u) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

}  // namespace

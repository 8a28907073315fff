// The settings a script's first lines give its run: each at most once, and the lines that name the
// controls and the language kept for the run's message when it knows neither.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/script.h"

namespace {

// Reads short scripts made mostly of settings and checks two rules of read_script. A setting given
// again is an error even when its value is the same, and the message names both lines. The lines
// of the controls, the language and the level are kept beside their values, counted from 1, so 0
// is free to mean that the setting was not given.
TEST(ScriptSettings, ASettingGivenTwiceIsAnErrorNamingBothLines) {
  struct Case {
    const char* name;
    std::string text;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"Language", "lang en\nlang hu\nat 0 key esc\n",
       "s.txt:2: the setting 'lang' a second time (first on line 1)"},
      {"LanguageTheSame", "lang en\n# again\nlang en\n",
       "s.txt:3: the setting 'lang' a second time (first on line 1)"},
      {"Controls", "controls comfort\ncontrols classic\n",
       "s.txt:2: the setting 'controls' a second time (first on line 1)"},
      {"Clock", "clock 10:00:00.00\ngrey\nclock 11:00:00.00\n",
       "s.txt:3: the setting 'clock' a second time (first on line 1)"},
      {"Grey", "grey\ngrey\n", "s.txt:2: the setting 'grey' a second time (first on line 1)"},
      {"Level", "level strong\nlang en\nlevel best\n",
       "s.txt:3: the setting 'level' a second time (first on line 1)"},
  };
  for (const Case& c : cases) {
    try {
      session::read_script(c.text, "s.txt");
      ADD_FAILURE() << c.name << ": read without an error";
    } catch (const session::ScriptError& e) {
      // The whole message is compared, so both the line of the repeat and the line of the first
      // one must be right.
      EXPECT_EQ(std::string(e.what()), c.says) << c.name;
    }
  }
}

TEST(ScriptSettings, TheLinesThatNameTheControlsAndTheLanguageAreKept) {
  // The values are names that read_script accepts without knowing them. The comment and the empty
  // line count as lines too, which puts controls on 3, lang on 5 and level on 6.
  const session::Script s =
      session::read_script("# a recording\nclock 10:00:00.00\ncontrols x\n\nlang xx\nlevel y\n", "s");
  EXPECT_EQ(s.settings.level, "y");
  EXPECT_EQ(s.settings.level_line, 6);
  EXPECT_EQ(s.settings.controls, "x");
  EXPECT_EQ(s.settings.controls_line, 3);
  EXPECT_EQ(s.settings.language, "xx");
  EXPECT_EQ(s.settings.language_line, 5);
  const session::Script none = session::read_script("at 0 key esc\n", "s");
  EXPECT_EQ(none.settings.controls_line, 0);
  EXPECT_EQ(none.settings.language_line, 0);
  EXPECT_EQ(none.settings.level_line, 0);
}

}  // namespace

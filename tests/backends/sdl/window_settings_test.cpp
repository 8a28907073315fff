// The settings file with a real window on a virtual display: the window writes its size and fullscreen state
// when it closes, the next run opens at that size, and an option on the command line wins. Skipped where
// Xvfb, xdotool or xwd is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "app/settings.h"
#include "support/leak_guard.h"
#include "support/xvfb.h"

namespace {

using namespace std::chrono_literals;
using testing_support::read_text;

class WindowSettings : public testing_support::WindowTest {
 protected:
  std::string settings() const { return read_text(path("config/amoba/settings.conf")); }

  // Esc until the program has ended (the opening screen, then the menu); its exit code.
  std::optional<int> quit() { return escape_until_the_end(); }

  // The window's picture's size once it is `w` x `h`; nothing when it never gets there.
  bool window_is(int w, int h) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto shot = x_.screenshot(window_);
      if (shot && shot->width == w && shot->height == h) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }
};

TEST_F(WindowSettings, TheWindowKeepsItsSizeAndTheCommandLineWins) {
  start_program({AMOBA_BINARY, "--scale", "1"});
  focus_game_window();
  ASSERT_TRUE(window_is(320, 240));
  ASSERT_EQ(x_.run("xdotool windowsize --sync " + window_ + " 700 500"), 0);
  ASSERT_TRUE(window_is(700, 500));
  ASSERT_EQ(quit(), 0) << err();
  // The run that made the file says, in one line, that the comfort controls are there.
  EXPECT_EQ(err(), "amoba: " + app::comfort_hint(path("config/amoba/settings.conf")) + "\n");
  EXPECT_NE(err().find("--controls comfort"), std::string::npos);
  const std::string written = settings();
  EXPECT_NE(written.find("\nwindow = 700x500\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\nfullscreen = no\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\n# "), std::string::npos) << "commented: " << written;

  // The next run without --scale opens at that size, and says nothing: the file is there.
  start_program({AMOBA_BINARY});
  focus_game_window();
  EXPECT_TRUE(window_is(700, 500));
  ASSERT_EQ(quit(), 0) << err();
  EXPECT_EQ(err(), "");

  // --scale 0 means what the file's scale 0 means: the size it had.
  start_program({AMOBA_BINARY, "--scale", "0"});
  focus_game_window();
  EXPECT_TRUE(window_is(700, 500));
  ASSERT_EQ(quit(), 0) << err();

  // --scale wins over the size it had.
  start_program({AMOBA_BINARY, "--scale", "1"});
  focus_game_window();
  EXPECT_TRUE(window_is(320, 240));
  ASSERT_EQ(quit(), 0) << err();
}

TEST_F(WindowSettings, ADamagedFileIsOneLineAndTheGamePlays) {
  std::filesystem::create_directories(path("config/amoba"));
  { std::ofstream(path("config/amoba/settings.conf")) << "volume = very loud\n"; }
  start_program({AMOBA_BINARY, "--scale", "1"});
  focus_game_window();
  ASSERT_EQ(quit(), 0) << err();
  const std::string text = err();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_NE(text.find("line 1: 'very loud' is no volume"), std::string::npos) << text;
  EXPECT_EQ(settings(), "volume = very loud\n") << "left as it was";
}

}  // namespace

// What a window run writes on standard error when the machine lacks something: without a sound card (ALSA's
// default device on a machine that has none) the game plays on silent, and the program's one line says so,
// with none of the sound library's own before it.
// Skipped where Xvfb, xdotool or xwd is missing.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>

#include "support/leak_guard.h"
#include "support/xvfb.h"

namespace {

using namespace std::chrono_literals;

class WindowMessages : public testing_support::WindowTest {};

TEST_F(WindowMessages, WithoutASoundCardOnlyTheProgramsOwnLine) {
  start_program({AMOBA_BINARY, "--scale", "1"}, {"SDL_AUDIODRIVER=alsa"});
  focus_game_window();
  std::optional<int> code;
  for (int i = 0; i < 20 && !code; ++i) {
    x_.run("xdotool key --window " + window_ + " Escape 2>/dev/null");
    code = game_.wait(1500ms);
  }
  EXPECT_EQ(code, 0);
  const std::string text = err();
  // On a machine with a sound card the game plays with sound and says nothing.
  if (!text.empty()) {
    EXPECT_NE(text.find("amoba: no sound"), std::string::npos) << text;
  }
  EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("amoba: ", 0), 0u) << text;
}

// --speak without a speech server: the program's one line says so, and the game plays and ends as ever.
TEST_F(WindowMessages, SpeakingWithoutAServerIsOneLineAndTheGameGoesOn) {
  start_program({AMOBA_BINARY, "--scale", "1", "--mute", "--speak"},
                {"SPEECHD_ADDRESS=unix_socket:/nonexistent/amoba-speech.sock"});
  focus_game_window();
  std::optional<int> code;
  for (int i = 0; i < 20 && !code; ++i) {
    x_.run("xdotool key --window " + window_ + " Escape 2>/dev/null");
    code = game_.wait(1500ms);
  }
  EXPECT_EQ(code, 0);
  const std::string text = err();
  EXPECT_NE(text.find("amoba: --speak: no speech server"), std::string::npos) << text;
  std::size_t lines = 0;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  EXPECT_EQ(lines, 1u) << text;
}

}  // namespace

// What a window run writes on standard error when the machine lacks something: without a sound card (ALSA's
// default device on a machine that has none) the game plays on silent, and the program's one line says so,
// with none of the sound library's own before it; the same with a sound server (a PulseAudio of the test's
// own) but hardly any file descriptors left to reach it with.
// Skipped where Xvfb, xdotool or xwd (or, for the server, PulseAudio) is missing.
#include <gtest/gtest.h>
#include <algorithm>

#include <signal.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/leak_guard.h"
#include "support/pulse.h"
#include "support/xvfb.h"

namespace {

using namespace std::chrono_literals;

// The program's own line when the game has no sound: its opening words.
constexpr const char* kNoSound = "amoba: no sound";

class WindowMessages : public testing_support::WindowTest {
 protected:
  // Presses Escape until the program ends; its exit code.
  std::optional<int> quit() { return escape_until_the_end(); }
  // Every line is the program's own, and the lack of sound is told at most once.
  static void expect_own_lines(const std::string& text) {
    int told = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_EQ(line.rfind("amoba: ", 0), 0u) << text;
      if (line.rfind(kNoSound, 0) == 0) ++told;
    }
    EXPECT_LE(told, 1) << text;
  }
};

TEST_F(WindowMessages, WithoutASoundCardOnlyTheProgramsOwnLine) {
  start_program({AMOBA_BINARY, "--scale", "1"}, {"SDL_AUDIODRIVER=alsa"});
  focus_game_window();
  EXPECT_EQ(quit(), 0);
  const std::string text = err();
  // On a machine with a sound card the game plays with sound and says nothing.
  if (!text.empty()) {
    EXPECT_NE(text.find(kNoSound), std::string::npos) << text;
  }
  EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
  expect_own_lines(text);
}

// --speak without a speech server: the program's one line says so, and the game plays and ends as ever.
TEST_F(WindowMessages, SpeakingWithoutAServerIsOneLineAndTheGameGoesOn) {
  start_program({AMOBA_BINARY, "--scale", "1", "--mute", "--speak"},
                {"SPEECHD_ADDRESS=unix_socket:/nonexistent/amoba-speech.sock"});
  focus_game_window();
  EXPECT_EQ(quit(), 0);
  const std::string text = err();
  EXPECT_NE(text.find("amoba: --speak: no speech server"), std::string::npos) << text;
  // One line of the speech's (a first run's line on the settings file may stand beside it), and only the
  // program's own lines.
  std::size_t speech_lines = 0;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = std::min(text.find('\n', from), text.size());
    speech_lines +=
        text.substr(from, end - from).find("speech") != std::string::npos ? std::size_t{1} : std::size_t{0};
    from = end + 1;
  }
  EXPECT_EQ(speech_lines, 1u) << text;
  expect_own_lines(text);
}

// Few file descriptors: whatever fails (the sound's connection, its cookie, a data file), only the
// program's own lines say so.
class WindowFewDescriptors : public WindowMessages, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
#ifdef AMOBA_LSAN
    // The sanitizers' runtime checks memory through a pipe of its own: without descriptors it reports
    // faults where there are none.
    GTEST_SKIP() << "not in the sanitizer build";
#endif
    WindowMessages::SetUp();
    if (IsSkipped()) return;
    std::string missing;
    if (!testing_support::PulseServer::available(missing)) GTEST_SKIP() << "not installed: " << missing;
    ASSERT_EQ(pulse_.start(path("pulse")), "");
  }
  testing_support::PulseServer pulse_;
};

TEST_P(WindowFewDescriptors, OnlyTheProgramsOwnLines) {
  std::vector<std::string> env = pulse_.client_environment();
  env.emplace_back("SDL_AUDIODRIVER=");
  start_program({"/usr/bin/prlimit", "--nofile=" + std::to_string(GetParam()), AMOBA_BINARY, "--scale", "1"},
                env);
  // The program may end at once (a data file it could not open) or show its window.
  if (!game_.wait(3000ms) && game_.running()) {
    if (const auto id = x_.find_window("Dirmeg", std::chrono::seconds(30))) {
      window_ = *id;
      x_.run("xdotool windowfocus --sync " + window_ + " 2>/dev/null");
      quit();
    }
  }
  if (game_.running() && !game_.wait(30000ms)) game_.signal(SIGKILL);
  expect_own_lines(err());
}

INSTANTIATE_TEST_SUITE_P(Limits, WindowFewDescriptors, ::testing::Values(11, 12, 13, 14, 16),
                         [](const ::testing::TestParamInfo<int>& limit) {
                           return "Nofile" + std::to_string(limit.param);
                         });

}  // namespace

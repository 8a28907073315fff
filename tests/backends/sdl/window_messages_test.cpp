// What a window run writes on standard error when the machine lacks something: without a sound card (ALSA's
// default device on a machine that has none) the game plays on silent, and the program's one line says so,
// with none of the sound library's own before it.
// Skipped where Xvfb, xdotool or xwd is missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "support/leak_guard.h"
#include "support/xvfb.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Child;
using testing_support::read_text;
using testing_support::Xvfb;
namespace fs = std::filesystem;

TEST(WindowMessages, WithoutASoundCardOnlyTheProgramsOwnLine) {
  std::string missing;
  if (!Xvfb::available(missing)) GTEST_SKIP() << "not installed: " << missing;
  Xvfb x;
  ASSERT_EQ(x.start(), "");
  const fs::path dir = fs::temp_directory_path() / ("amoba-messages-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  Child game;
  ASSERT_TRUE(game.start({AMOBA_BINARY, "--scale", "1"},
                         {"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=alsa",
                          testing_support::child_sanitizer_options()},
                         (dir / "out").string(), (dir / "err").string()));
  const auto window = x.find_window("Dirmeg", 30s);
  ASSERT_TRUE(window.has_value()) << read_text((dir / "err").string());
  std::optional<int> code;
  for (int i = 0; i < 20 && !code; ++i) {
    x.run("xdotool key --window " + *window + " Escape 2>/dev/null");
    code = game.wait(1500ms);
  }
  if (!code) game.signal(SIGKILL);
  EXPECT_EQ(code, 0);
  const std::string err = read_text((dir / "err").string());
  // On a machine with a sound card the game plays with sound and says nothing.
  if (!err.empty()) {
    EXPECT_NE(err.find("amoba: no sound"), std::string::npos) << err;
  }
  EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("amoba: ", 0), 0u) << err;
  fs::remove_all(dir);
}

}  // namespace

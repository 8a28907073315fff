// The program in a real window on a virtual display, run as a careless machine would: a WAV file that cannot
// be written, a stop signal before anything is on the screen. Skipped where Xvfb or its tools are missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/case_name.h"
#include "support/child_process.h"
#include "support/leak_guard.h"
#include "support/xvfb.h"
#include "texts/texts.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Xvfb;
namespace fs = std::filesystem;

const std::string kBinary = AMOBA_BINARY;
const std::string kFarewell = std::string(texts::hungarian().farewell) + "\n\n";

class WindowRun : public testing_support::WindowTest {
 protected:
  void start(std::vector<std::string> extra = {}) {
    std::vector<std::string> argv = {kBinary, "--scale", "2", "--no-aspect", "--filter", "nearest"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    start_program(argv);
  }

  int wait_exit() {
    const auto code = game_.wait(60s);
    EXPECT_TRUE(code.has_value()) << "the program did not end";
    return code.value_or(-1);
  }
};

// --- A WAV file that cannot be written: exit 74, as a headless run ends.

struct WavCase {
  std::string name;
  std::string wav;   // "{}" is the test's directory
  bool game_runs;    // the file opens and fails only when written: the game runs until it is closed
  std::string says;  // a part of standard error
};

class WindowWavThatCannotBeWritten : public WindowRun, public ::testing::WithParamInterface<WavCase> {};

TEST_P(WindowWavThatCannotBeWritten, EndsTheRunWith74) {
  const WavCase& c = GetParam();
  std::string wav = c.wav;
  if (const auto at = wav.find("{}"); at != std::string::npos) {
    wav.replace(at, 2, dir_.path().string());
    fs::create_directories(wav);
  }
  start({"--wav", wav});
  if (c.game_runs) {
    ASSERT_TRUE(x_.find_window("Dirmeg", 60s).has_value()) << err();
    std::this_thread::sleep_for(1500ms);  // a second of sound, written into the full disk
    game_.signal(SIGINT);
  }
  EXPECT_EQ(wait_exit(), 74) << err();
  EXPECT_NE(err().find(c.says), std::string::npos) << err();
}

INSTANTIATE_TEST_SUITE_P(Robustness, WindowWavThatCannotBeWritten,
                         ::testing::Values(WavCase{"FullDisk", "/dev/full", true, "/dev/full"},
                                           WavCase{"Directory", "{}/out.wav", false, "Is a directory"},
                                           WavCase{"MissingFolder", "/nonexistent/amoba/run.wav", false,
                                                   "/nonexistent/amoba/run.wav: No such file or directory"}),
                         testing_support::CaseName());

// --- A stop signal as soon as the program can take one: never lost.

struct SignalCase {
  std::string name;
  int signal;
  int code;
  bool farewell;
};

class WindowStopSignalAtOnce : public WindowRun, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(WindowStopSignalAtOnce, EndsTheRun) {
  const SignalCase& c = GetParam();
  start();
  // The moment the program's handler is in place, before SDL or the window.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!flow_test::catches_signal(game_.pid(), c.signal) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(flow_test::catches_signal(game_.pid(), c.signal));
  game_.signal(c.signal);
  EXPECT_EQ(wait_exit(), c.code) << err();
  EXPECT_EQ(out(), c.farewell ? kFarewell : "");
}

INSTANTIATE_TEST_SUITE_P(Robustness, WindowStopSignalAtOnce,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT, 0, true},
                                           SignalCase{"Terminate", SIGTERM, 0, true},
                                           SignalCase{"HangUp", SIGHUP, 128 + SIGHUP, false}),
                         testing_support::CaseName());

}  // namespace

// The window never waits without looking at its events: a replayed recording's clock skip is a jump, a long
// wait of a replay takes the viewer's key, the window's close and a stop signal at once, a viewer that lags
// catches up on the recording's own clock to the same trace; a sound server that stops answering (a
// PulseAudio of the test's own, stopped with SIGSTOP) never holds the game up, and one that goes away and
// starts again serves the game again. Skipped where Xvfb, its tools
// or PulseAudio are missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/case_name.h"
#include "support/leak_guard.h"
#include "support/pulse.h"
#include "support/xvfb.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Child;
using testing_support::PulseServer;
using testing_support::read_text;
using testing_support::Xvfb;
namespace fs = std::filesystem;

const std::string kBinary = AMOBA_BINARY;
const char* const kFarewell =
    "K\xC3\xB6sz\xC3\xB6n\xC3\xB6m,hogy j\xC3\xA1tszott\xC3\xA1l a Dirmeg\xC3\xB3s am\xC3\xB4"
    "b\xC3\xA1val! Tov\xC3\xA1"
    "bbi j\xC3\xB3 munk\xC3\xA1t!\n\n";

class WaitingWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing;
    if (!Xvfb::available(missing)) GTEST_SKIP() << "not installed: " << missing;
    ASSERT_EQ(x_.start(), "");
    dir_ = fs::temp_directory_path() / ("amoba-wait-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }

  void TearDown() override {
    game_.signal(SIGKILL);
    game_.wait(5s);
    pulse_.stop();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string err() const { return read_text(path("window.err")); }
  std::string trace() const { return read_text(path("window.jsonl")); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }

  // Starts the program in a window; `audio` is SDL's audio driver.
  void start(const std::vector<std::string>& extra, const std::string& audio = "dummy") {
    ASSERT_EQ(x_.run("xdotool mousemove 1200 1000"), 0);
    std::vector<std::string> argv = {kBinary, "--scale", "2", "--no-aspect", "--filter", "nearest"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    std::vector<std::string> env = {"DISPLAY=" + x_.display(), "SDL_VIDEODRIVER=x11",
                                    "SDL_AUDIODRIVER=" + audio, testing_support::child_sanitizer_options()};
    if (audio == "pulseaudio") {
      for (const std::string& e : pulse_.client_environment()) env.push_back(e);
    }
    ASSERT_TRUE(game_.start(argv, env, path("window.out"), path("window.err")));
    const auto id = x_.find_window("Dirmeg", 60s);
    ASSERT_TRUE(id.has_value()) << "the window did not appear: " << err();
    window_ = *id;
    ASSERT_EQ(x_.run("xdotool windowfocus --sync " + window_), 0);
  }

  void key(const std::string& k) { x_.run("xdotool key --window " + window_ + " " + k + " 2>/dev/null"); }

  // Waits (generously: the machine may be loaded) until the trace holds `text`.
  bool trace_has(const std::string& text, std::chrono::seconds limit = 60s) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (trace().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  bool trace_has_twice(const std::string& text) const {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string t = trace();
      const auto first = t.find(text);
      if (first != std::string::npos && t.find(text, first + 1) != std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  std::optional<int> wait_exit(std::chrono::seconds limit = 60s) { return game_.wait(limit); }

  // The headless runner on a script; its trace.
  std::string headless_trace(const std::string& script) {
    Child c;
    if (!c.start({kBinary, "--headless", "--script", script, "--trace", path("headless.jsonl")}, {},
                 path("headless.out"), path("headless.err"))) {
      return "";
    }
    EXPECT_EQ(c.wait(120s).value_or(-1), 0) << read_text(path("headless.err"));
    return read_text(path("headless.jsonl"));
  }

  Xvfb x_;
  PulseServer pulse_;
  fs::path dir_;
  Child game_;
  std::string window_;
};

// --- A replay inside a clock skip, or in the long wait of a recording, ends as soon as it is asked to.

enum class Ending { key, sigterm, sigint };

struct SkipCase {
  std::string name;
  std::string recording;
  Ending ending;
};

class ReplayInALongWait : public WaitingWindow, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(ReplayInALongWait, EndsAtOnceWhenAsked) {
  const SkipCase& c = GetParam();
  write("rec.txt", c.recording);
  start({"--replay", path("rec.txt"), "--trace", path("window.jsonl")});
  ASSERT_TRUE(trace_has("\"picture\"")) << err();
  std::this_thread::sleep_for(1500ms);  // well inside the skip or the wait
  switch (c.ending) {
    case Ending::key:
      key("x");
      break;
    case Ending::sigterm:
      game_.signal(SIGTERM);
      break;
    case Ending::sigint:
      game_.signal(SIGINT);
      break;
  }
  const auto code = wait_exit(30s);
  ASSERT_TRUE(code.has_value()) << "the replay did not end: " << err();
  EXPECT_EQ(*code, 0) << err();
  EXPECT_EQ(read_text(path("window.out")), kFarewell);
}

const std::string kSkipForEver = "at 0 skip 1000000000000\n";
const std::string kSkipInTheMenu = "at 500 key space\nat 1000 skip 1000000000000\n";
// A recording that waits at the menu for a day: waited out in real time, as it was recorded.
const std::string kDayAtTheMenu = "at 500 key space\nat 86400000 key esc\n";

INSTANTIATE_TEST_SUITE_P(
    Waits, ReplayInALongWait,
    ::testing::Values(SkipCase{"SkipAtTheStartThenKey", kSkipForEver, Ending::key},
                      SkipCase{"SkipAtTheStartThenSigterm", kSkipForEver, Ending::sigterm},
                      SkipCase{"SkipInTheMenuThenKey", kSkipInTheMenu, Ending::key},
                      SkipCase{"SkipInTheMenuThenSigint", kSkipInTheMenu, Ending::sigint},
                      SkipCase{"DayAtTheMenuThenKey", kDayAtTheMenu, Ending::key},
                      SkipCase{"DayAtTheMenuThenSigterm", kDayAtTheMenu, Ending::sigterm}),
    testing_support::CaseName());

// A skip is shown as a jump: the events after a skip of three hours come at once.
TEST_F(WaitingWindow, ReplaySkipIsShownAsAJump) {
  write("rec.txt",
        "clock 10:00:00.00\nat 500 key space\nat 1000 skip 10800000\nat 10800500 key j\nat 10802000 key esc\n"
        "at 10803000 key esc\n");
  start({"--replay", path("rec.txt"), "--trace", path("window.jsonl")});
  ASSERT_TRUE(trace_has("\"choice\":\"play\"")) << "the skip was waited out: " << trace();
  const auto code = wait_exit(60s);
  ASSERT_TRUE(code.has_value()) << err();
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(trace(), headless_trace(path("rec.txt")));
}

// A viewer that is held up (stopped for a second in the middle of a game) catches up on the recording's
// clock: every draw of the computer is the recording's, and the trace is the headless replay's.
TEST_F(WaitingWindow, LaggingViewerKeepsTheRecordingsDraws) {
  write("rec.txt",
        "clock 12:34:56.78\nat 500 key space\nat 1500 key j\nat 2500 key space\nat 5200 key +\n"
        "at 5300 key +\nat 5400 key space\nat 8000 key -\nat 8100 key space\nat 11000 key space\n"
        "at 14000 key esc\nat 15000 key esc\n");
  start({"--replay", path("rec.txt"), "--trace", path("window.jsonl")});
  ASSERT_TRUE(trace_has("\"side\":\"player\"")) << err();
  // Held up while the computer is about to move.
  game_.signal(SIGSTOP);
  std::this_thread::sleep_for(1s);
  game_.signal(SIGCONT);
  const auto code = wait_exit(60s);
  ASSERT_TRUE(code.has_value()) << err();
  EXPECT_EQ(*code, 0);
  const std::string window = trace();
  EXPECT_NE(window.find("\"pick\""), std::string::npos) << window;
  EXPECT_EQ(window, headless_trace(path("rec.txt")));
}

// --- A sound server that stops answering.

class StalledSoundServer : public WaitingWindow {
 protected:
  void SetUp() override {
    WaitingWindow::SetUp();
    if (IsSkipped()) return;
    std::string missing;
    if (!PulseServer::available(missing)) GTEST_SKIP() << "not installed: " << missing;
    ASSERT_EQ(pulse_.start(path("pulse")), "");
  }

  // Ends the run from the menu and checks that it ends, and soon.
  void quit_from_the_menu() {
    key("Escape");
    const auto code = wait_exit(30s);
    ASSERT_TRUE(code.has_value()) << "the program hangs on the stopped sound server: " << err();
    EXPECT_EQ(*code, 0) << err();
    EXPECT_EQ(read_text(path("window.out")), kFarewell);
  }
};

// Stopped while the game plays its tones: the keys still work, and the end does not wait for the server.
TEST_F(StalledSoundServer, InTheMiddleOfAGame) {
  start({"--trace", path("window.jsonl")}, "pulseaudio");
  key("space");
  ASSERT_TRUE(trace_has("menu.tom")) << err();
  key("j");
  ASSERT_TRUE(trace_has("\"choice\":\"play\"")) << err();
  std::this_thread::sleep_for(1s);
  key("space");
  ASSERT_TRUE(trace_has("\"side\":\"player\"")) << err();
  pulse_.pause();
  ASSERT_TRUE(trace_has("\"side\":\"computer\"")) << err();
  key("Escape");  // leaves the game: the menu again
  ASSERT_TRUE(trace_has_twice("menu.tom")) << trace();
  quit_from_the_menu();
}

// Stopped while the device rests after five seconds of silence: the key that takes it again is not held up.
TEST_F(StalledSoundServer, WhenTheRestingDeviceIsTakenAgain) {
  start({"--trace", path("window.jsonl")}, "pulseaudio");
  key("space");
  ASSERT_TRUE(trace_has("menu.tom")) << err();
  pulse_.pause();
  std::this_thread::sleep_for(6500ms);  // the device rests
  key("j");
  ASSERT_TRUE(trace_has("\"choice\":\"play\"", 15s)) << "the key was held up: " << err();
  key("space");
  ASSERT_TRUE(trace_has("\"side\":\"player\"", 15s)) << err();
  std::this_thread::sleep_for(3s);
  key("Escape");
  ASSERT_TRUE(trace_has_twice("menu.tom")) << trace();
  quit_from_the_menu();
  EXPECT_NE(err().find("the sound server does not answer"), std::string::npos) << err();
}

// Stopped before the program starts: the game plays on silent, with one line on standard error.
TEST_F(StalledSoundServer, BeforeTheStart) {
  pulse_.pause();
  start({"--trace", path("window.jsonl")}, "pulseaudio");
  key("space");
  ASSERT_TRUE(trace_has("menu.tom")) << err();
  key("j");
  ASSERT_TRUE(trace_has("\"choice\":\"play\"", 15s)) << err();
  std::this_thread::sleep_for(4s);  // past the wait for an answer
  key("Escape");
  ASSERT_TRUE(trace_has_twice("menu.tom")) << trace();
  quit_from_the_menu();
  const std::string said = err();
  EXPECT_NE(said.find("amoba: the sound server does not answer; the game plays on silent until it does\n"),
            std::string::npos)
      << said;
}

// The server answers again after a while: the run goes on and ends as usual.
TEST_F(StalledSoundServer, ThatComesBack) {
  start({"--trace", path("window.jsonl")}, "pulseaudio");
  key("space");
  ASSERT_TRUE(trace_has("menu.tom")) << err();
  pulse_.pause();
  key("j");
  ASSERT_TRUE(trace_has("\"choice\":\"play\"", 15s)) << err();
  std::this_thread::sleep_for(1s);
  pulse_.resume();
  key("space");
  ASSERT_TRUE(trace_has("\"side\":\"computer\"")) << err();
  key("Escape");
  ASSERT_TRUE(trace_has_twice("menu.tom")) << trace();
  quit_from_the_menu();
}

// --- A sound server that goes away and comes back.

class RestartedSoundServer : public StalledSoundServer {
 protected:
  // Whether the server has a stream of the program's, waiting (generously) for one.
  bool has_stream(std::chrono::seconds limit = 60s) const {
    std::string command;
    for (const std::string& e : pulse_.client_environment()) command += e + " ";
    command += "pactl list short sink-inputs 2>/dev/null";
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      std::string out;
      if (x_.run(command, &out) == 0 && !out.empty()) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }
};

// The demonstration's tones never leave the sound silent long enough to rest: the server that comes back
// gets a stream all the same, while the demonstration goes on.
TEST_F(RestartedSoundServer, DuringTheDemonstration) {
  start({"--trace", path("window.jsonl")}, "pulseaudio");
  key("space");
  ASSERT_TRUE(trace_has("menu.tom")) << err();
  key("d");
  ASSERT_TRUE(trace_has("\"choice\":\"demo\"")) << err();
  ASSERT_TRUE(has_stream()) << "no stream at first: " << err();
  pulse_.stop();
  ASSERT_EQ(pulse_.start(path("pulse")), "");
  EXPECT_TRUE(has_stream()) << "no stream from the server that came back: " << err();
  key("space");  // ends the demonstration
  ASSERT_TRUE(trace_has_twice("menu.tom")) << trace();
  quit_from_the_menu();
}

}  // namespace

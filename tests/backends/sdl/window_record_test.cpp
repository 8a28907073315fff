// Sessions recorded in a real X window on a virtual display, from real X input (xdotool's keys, pointer
// motion and clicks): the recording replayed by the headless runner gives the window run's own trace, event
// for event; a run killed in the middle leaves a recording that replays up to its end; --replay shows a
// recording in the window. Skipped where Xvfb, xdotool or xwd is missing.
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

#include "support/leak_guard.h"
#include "support/xvfb.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Child;
using testing_support::read_text;
using testing_support::Xvfb;
namespace fs = std::filesystem;

const std::string kBinary = AMOBA_BINARY;

class RecordedWindow : public testing_support::WindowTest {
 protected:
  void start_window(const std::vector<std::string>& extra) {
    ASSERT_EQ(x_.run("xdotool mousemove 1200 1000"), 0);
    std::vector<std::string> argv = {kBinary, "--scale", "2", "--no-aspect", "--filter", "nearest"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    start_program(argv);
    if (HasFatalFailure()) return;
    focus_game_window();
  }

  // Real X input to the window; the program may be gone before the last of it arrives.
  void x(const std::string& command) { x_.run("xdotool " + command + " 2>/dev/null"); }
  void key(const std::string& k) { x("key --window " + window_ + " " + k); }

  // Waits (generously) until the recording holds `text`.
  bool recording_has(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (read_text(path("rec.txt")).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  // Waits (generously) until the window's trace holds `text` `times` times.
  bool trace_has(const std::string& text, int times = 1) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string trace = read_text(path("window.jsonl"));
      int found = 0;
      for (auto at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1)) ++found;
      if (found >= times) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  std::optional<int> wait_exit(std::chrono::seconds limit = 60s) { return game_.wait(limit); }

  // The headless runner on the recording; its exit code.
  int replay_headless(const std::string& trace) {
    Child c;
    if (!c.start({kBinary, "--headless", "--script", path("rec.txt"), "--trace", trace}, {},
                 path("headless.out"), path("headless.err"))) {
      return -1;
    }
    return c.wait(120s).value_or(-1);
  }
};

TEST_F(RecordedWindow, RecordingReplaysHeadlessToTheWindowRunsOwnTrace) {
  start_window({"--record", path("rec.txt"), "--trace", path("window.jsonl")});
  key("space");  // the opening screen
  ASSERT_TRUE(recording_has("key space"));
  key("j");
  ASSERT_TRUE(recording_has("key j"));
  std::this_thread::sleep_for(1s);
  key("plus plus space");  // two steps right, drop
  ASSERT_TRUE(recording_has("key +"));
  std::this_thread::sleep_for(1500ms);
  // The pointer moves the marker by its motion; then a click drops.
  x("mousemove --window " + window_ + " 200 100");
  std::this_thread::sleep_for(300ms);
  x("mousemove --window " + window_ + " 420 100");
  std::this_thread::sleep_for(300ms);
  x("click 1");
  ASSERT_TRUE(recording_has("release left"));
  std::this_thread::sleep_for(1500ms);
  key("minus space");
  std::this_thread::sleep_for(1500ms);
  key("Escape");  // leaves the game
  std::this_thread::sleep_for(1s);
  key("Escape");  // quits
  ASSERT_EQ(wait_exit(), 0) << read_text(path("window.err"));

  const std::string recording = read_text(path("rec.txt"));
  EXPECT_NE(recording.find("\nclock "), std::string::npos) << recording;
  EXPECT_NE(recording.find(" mouse "), std::string::npos) << recording;
  EXPECT_NE(recording.find(" press left"), std::string::npos) << recording;
  ASSERT_EQ(replay_headless(path("headless.jsonl")), 0) << read_text(path("headless.err"));
  const std::string window_trace = read_text(path("window.jsonl"));
  EXPECT_NE(window_trace.find("\"side\":\"player\""), std::string::npos) << window_trace;
  EXPECT_EQ(read_text(path("headless.jsonl")), window_trace) << recording;
}

TEST_F(RecordedWindow, ComfortControlsAreRecordedAndReplayedToTheSameTrace) {
  start_window({"--controls", "comfort", "--record", path("rec.txt"), "--trace", path("window.jsonl")});
  key("space");
  ASSERT_TRUE(recording_has("key space"));
  key("j");
  ASSERT_TRUE(recording_has("key j"));
  std::this_thread::sleep_for(1s);
  key("Right Right Down");  // column 3
  ASSERT_TRUE(recording_has("key down"));
  // Keys typed while the pieces fall are forgotten: the next ones come once the computer's piece is down.
  ASSERT_TRUE(trace_has("\"side\":\"computer\"")) << read_text(path("window.err"));
  std::this_thread::sleep_for(1s);
  key("6 Return");  // column 6
  ASSERT_TRUE(recording_has("key enter"));
  std::this_thread::sleep_for(1500ms);
  key("Escape");
  std::this_thread::sleep_for(1s);
  key("Escape");
  ASSERT_EQ(wait_exit(), 0) << read_text(path("window.err"));

  const std::string recording = read_text(path("rec.txt"));
  EXPECT_NE(recording.find("\ncontrols comfort\n"), std::string::npos) << recording;
  ASSERT_EQ(replay_headless(path("headless.jsonl")), 0) << read_text(path("headless.err"));
  const std::string window_trace = read_text(path("window.jsonl"));
  EXPECT_NE(window_trace.find("\"side\":\"player\",\"col\":3"), std::string::npos) << window_trace;
  EXPECT_NE(window_trace.find("\"side\":\"player\",\"col\":6"), std::string::npos) << window_trace;
  EXPECT_EQ(read_text(path("headless.jsonl")), window_trace) << recording;
}

TEST_F(RecordedWindow, MovesTakenBackAndPutBackReplayToTheSameTrace) {
  start_window({"--controls", "comfort", "--record", path("rec.txt"), "--trace", path("window.jsonl")});
  key("space");
  ASSERT_TRUE(recording_has("key space"));
  key("j");
  ASSERT_TRUE(recording_has("key j"));
  std::this_thread::sleep_for(1s);
  key("4 Return");
  ASSERT_TRUE(recording_has("key enter"));
  std::this_thread::sleep_for(2500ms);
  key("u");  // the pair taken back
  ASSERT_TRUE(recording_has("key u"));
  std::this_thread::sleep_for(500ms);
  key("r");  // and put back
  std::this_thread::sleep_for(2500ms);
  key("BackSpace");
  ASSERT_TRUE(recording_has("key backspace"));
  std::this_thread::sleep_for(500ms);
  key("shift+BackSpace");
  ASSERT_TRUE(recording_has("key shift+backspace"));
  std::this_thread::sleep_for(2500ms);
  key("BackSpace");
  std::this_thread::sleep_for(500ms);
  key("2 Return");  // a fresh move: the computer answers anew
  std::this_thread::sleep_for(2500ms);
  key("Escape");
  std::this_thread::sleep_for(1s);
  key("Escape");
  ASSERT_EQ(wait_exit(), 0) << read_text(path("window.err"));

  const std::string recording = read_text(path("rec.txt"));
  ASSERT_EQ(replay_headless(path("headless.jsonl")), 0) << read_text(path("headless.err"));
  const std::string window_trace = read_text(path("window.jsonl"));
  EXPECT_NE(window_trace.find("\"ev\":\"take-back\",\"player\":4"), std::string::npos) << window_trace;
  EXPECT_NE(window_trace.find("\"ev\":\"put-back\",\"player\":4"), std::string::npos) << window_trace;
  EXPECT_NE(window_trace.find("\"side\":\"player\",\"col\":2,\"row\":8"), std::string::npos) << window_trace;
  EXPECT_EQ(read_text(path("headless.jsonl")), window_trace) << recording;
}

TEST_F(RecordedWindow, TwoPlayersWinInTheWindowAndReplayToTheSameTrace) {
  start_window({"--players", "2", "--record", path("rec.txt"), "--trace", path("window.jsonl")});
  key("space");
  ASSERT_TRUE(recording_has("key space"));
  key("j");
  ASSERT_TRUE(recording_has("key j"));
  std::this_thread::sleep_for(1s);
  // Red along the bottom from column 1, yellow over it; each marker starts over its side's last drop.
  key("space");
  std::this_thread::sleep_for(1200ms);
  key("space");
  for (int k = 0; k < 5; ++k) {
    std::this_thread::sleep_for(1200ms);
    key("plus space");
  }
  ASSERT_TRUE(recording_has("key +"));
  std::this_thread::sleep_for(3s);  // the win's sweep
  key("Escape");                    // leaves the end screen; the menu takes it and quits
  ASSERT_EQ(wait_exit(), 0) << read_text(path("window.err"));

  const std::string recording = read_text(path("rec.txt"));
  EXPECT_NE(recording.find("\nplayers 2\n"), std::string::npos) << recording;
  ASSERT_EQ(replay_headless(path("headless.jsonl")), 0) << read_text(path("headless.err"));
  const std::string window_trace = read_text(path("window.jsonl"));
  EXPECT_NE(window_trace.find("\"ev\":\"screen\",\"name\":\"red-won\""), std::string::npos) << window_trace;
  EXPECT_EQ(window_trace.find("\"ev\":\"pick\""), std::string::npos) << window_trace;
  EXPECT_EQ(read_text(path("headless.jsonl")), window_trace) << recording;
}

TEST_F(RecordedWindow, RunKilledInTheMiddleLeavesARecordingThatReplaysUpToItsEnd) {
  start_window({"--record", path("rec.txt")});
  key("space");
  ASSERT_TRUE(recording_has("key space"));
  key("j");
  std::this_thread::sleep_for(1s);
  key("space");  // the first drop
  ASSERT_TRUE(recording_has("key space\n"));
  std::this_thread::sleep_for(1500ms);
  game_.signal(SIGKILL);
  game_.wait(10s);
  ASSERT_EQ(replay_headless(path("headless.jsonl")), 124) << read_text(path("headless.err"));
  const std::string trace = read_text(path("headless.jsonl"));
  EXPECT_NE(trace.find("\"ev\":\"menu\",\"choice\":\"play\""), std::string::npos) << trace;
  EXPECT_NE(trace.find("\"ev\":\"stall\""), std::string::npos) << trace;
}

TEST_F(RecordedWindow, ReplayShowsTheRecordingInTheWindowAndAKeyEndsIt) {
  // A recording that plays a game and waits at the menu for a while before it quits.
  {
    std::ofstream(path("rec.txt")) << "clock 10:00:00.00\n"
                                      "at 500 key space\nat 1500 key j\nat 2500 key space\n"
                                      "at 4000 key esc\nat 600000 key esc\n";
  }
  start_window({"--replay", path("rec.txt"), "--trace", path("window.jsonl")});
  // Its game is played in the window by itself, at the recording's pace: the player's piece has dropped
  // and the menu is back after 4 s of the run's clock; the run then waits for the recording's last event.
  ASSERT_TRUE(trace_has("\"name\":\"menu.tom\"", 2)) << read_text(path("window.err"));
  std::this_thread::sleep_for(1s);
  key("x");  // any key ends it, long before the recording's last event
  const auto code = wait_exit(30s);
  ASSERT_TRUE(code.has_value()) << "the replay did not end on a key";
  EXPECT_EQ(*code, 0);
  const std::string trace = read_text(path("window.jsonl"));
  EXPECT_NE(trace.find("\"ev\":\"menu\",\"choice\":\"play\""), std::string::npos) << trace;
  EXPECT_NE(trace.find("\"side\":\"player\""), std::string::npos) << trace;
  EXPECT_EQ(trace.find("\"choice\":\"quit\""), std::string::npos) << "the key is not passed on: " << trace;
}

}  // namespace

// A virtual X display for the real-window tests, and the tools that act on it: xdotool for keys and clicks,
// xwd for screenshots.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace testing_support {

// A screenshot: 8-bit RGB, row after row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  std::uint32_t at(int x, int y) const {
    const std::size_t i =
        3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
    return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
  }
};

class Xvfb {
 public:
  Xvfb() = default;
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  ~Xvfb() { stop(); }

  // Whether the server and the tools the tests use are installed.
  static bool available(std::string& missing);

  // Starts a server on a free display, 1280 x 1024 x 24. Empty on success, otherwise why it failed.
  std::string start();
  void stop();
  const std::string& display() const { return display_; }

  // Runs a shell command with DISPLAY set to this server; its exit status, and its output in `out`.
  int run(const std::string& command, std::string* out = nullptr) const;

  // The id of the first window whose name contains `name`, waiting up to `timeout` for it to appear.
  std::optional<std::string> find_window(const std::string& name, std::chrono::seconds timeout) const;

  // The window's picture (the X server's, as xwd reads it). Empty when it cannot be read.
  std::optional<Image> screenshot(const std::string& window) const;

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// A display that no X server has, held for as long as this lives: the display's lock file is this process's,
// and an X server takes a display only where it can make that file, so none starts on it meanwhile.
class UnusedDisplay {
 public:
  UnusedDisplay();
  UnusedDisplay(const UnusedDisplay&) = delete;
  UnusedDisplay& operator=(const UnusedDisplay&) = delete;
  ~UnusedDisplay();

  // The display's name for DISPLAY (":N"); empty when no display could be held.
  const std::string& name() const { return name_; }

 private:
  std::string lock_;
  std::string name_;
};

// Parses an XWD file of a 24- or 32-bit true-colour picture.
std::optional<Image> parse_xwd(const std::vector<std::uint8_t>& bytes);

// Reads an 8-bit RGB (or RGBA, alpha dropped) PNG file.
std::optional<Image> read_png(const std::string& path);

}  // namespace testing_support

namespace testing_support {

// A program started for a test, its output going to files.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();

  // Starts `argv` with the extra environment `env` ("NAME=value"; "NAME=" removes NAME). False on failure.
  bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& out_path, const std::string& err_path);
  // The exit code once it has ended, waiting up to `timeout`; nothing when it is still running (or was killed
  // by a signal).
  std::optional<int> wait(std::chrono::milliseconds timeout);
  void signal(int sig);
  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// The whole file, or empty.
std::string read_text(const std::string& path);

}  // namespace testing_support

namespace testing_support {

// The fixture of a test in a real window: a virtual X display of its own (the test is skipped where Xvfb,
// xdotool or xwd is missing), a directory of its own, and the program started in a window on that display.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Kills the program if it still runs; the directory goes with the fixture.
  void TearDown() override;

  std::string path(const std::string& name) const { return dir_.file(name); }
  // What the program in the window wrote on its outputs.
  std::string out() const { return read_text(path("window.out")); }
  std::string err() const { return read_text(path("window.err")); }

  // Starts `argv` (the program first) in a window on this display, with X11, no sound device, the
  // sanitizers' options for a child and the settings in this directory's config/amoba/, `env` added (a
  // name given again wins); its outputs go to window.out and window.err.
  void start_program(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
  // Waits (generously) for the game's window and gives it the input focus for good: without a window
  // manager the focus would follow the pointer, and a click just after the window takes the focus only
  // focuses it. Its id goes to `window_`.
  void focus_game_window();
  // Esc to the focused window until the program has ended (the first leaves the opening screen or the
  // game, the next quits at the menu; one typed while the computer moves is forgotten): its exit code, or
  // nothing when it still runs after as long as a loaded machine may take.
  std::optional<int> escape_until_the_end();

  Xvfb x_;
  TempDir dir_{"window"};
  Child game_;
  std::string window_;
};

}  // namespace testing_support

// A virtual X display for the real-window tests, and the tools that act on it: xdotool for keys and clicks,
// xwd for screenshots.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

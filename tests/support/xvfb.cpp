/*
 * Starts a private X server for a test, runs command-line tools against it and reads pictures back
 * as RGB. Xvfb and Child each hold one process id, -1 when there is none, and reap what they
 * started. In the fixture, SetUp starts the server, start_program hands its display to the child,
 * and focus_game_window stores the window id that escape_until_the_end sends keys to, so they must
 * be called in that order. A screenshot travels through a temporary file into parse_xwd, which
 * yields the same Image type as read_png.
 */
#include "support/xvfb.h"

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "support/leak_guard.h"

namespace testing_support {
namespace {

// Splits PATH at its colons and looks for an executable file in each part. Empty parts are
// skipped, so "/bin::/usr/bin" checks two directories.
bool on_path(const std::string& tool) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string p = path;
  std::size_t start = 0;
  while (start <= p.size()) {
    const std::size_t end = p.find(':', start);
    const std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// Reads four bytes, highest first, as XWD headers store them. The caller must make sure that at +
// 3 lies inside b.
std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
         b[at + 3];
}

// Counts the zero bits below the lowest set bit: 0x00ff0000 gives 16. The test for a zero mask
// keeps the loop from running forever; such a mask gives 0.
int shift_of(std::uint32_t mask) {
  int s = 0;
  while (mask != 0 && (mask & 1u) == 0) {
    mask >>= 1;
    ++s;
  }
  return s;
}

}  // namespace

bool Xvfb::available(std::string& missing) {
  missing.clear();
  for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
    if (!on_path(tool)) missing += std::string(missing.empty() ? "" : ", ") + tool;
  }
  return missing.empty();
}

std::string Xvfb::start() {
  // A second start would otherwise overwrite the id of a server that still runs.
  stop();
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  pid_ = fork();
  if (pid_ < 0) return "fork failed";
  if (pid_ == 0) {
    // The server picks a free display and writes its number to the pipe.
    close(fds[0]);
    const int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, STDIN_FILENO);
      dup2(devnull, STDOUT_FILENO);
      dup2(devnull, STDERR_FILENO);
    }
    // The write end stays open across exec, as pipe sets no close-on-exec flag, so its number
    // means the same thing in the server.
    const std::string fd = std::to_string(fds[1]);
    // With -noreset the server does not reset itself when its last client leaves, which happens
    // often here, as each tool run is a short-lived client.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    // Reached only when exec fails. _exit skips the exit handlers and stdio buffers copied from
    // the test process; the parent then reads end of file from the pipe.
    _exit(127);
  }
  // The parent must give up its own write end, or a server that dies early would never show as end
  // of file and the loop would last the full 60 seconds.
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    // Short polls let the deadline be checked between them. The number may arrive in pieces, so
    // reading goes on until its new line.
    if (poll(&p, 1, 200) > 0) {
      char buf[32];
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<std::size_t>(n));
      if (number.find('\n') != std::string::npos) break;
    }
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
  if (number.empty()) {
    // Also reaps a child whose exec failed.
    stop();
    return "Xvfb did not start";
  }
  display_ = ":" + number;
  return {};
}

void Xvfb::stop() {
  // The check matters: kill with 0 or -1 would signal a whole group of processes. Waiting without
  // a limit leaves no zombie behind.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  pid_ = -1;
  display_.clear();
}

int Xvfb::run(const std::string& command, std::string* out) const {
  // The shell applies this assignment to the first simple command alone, so later parts of a
  // pipeline or list would not see the display.
  const std::string full = "DISPLAY=" + display_ + " " + command;
  std::FILE* f = popen(full.c_str(), "r");
  if (f == nullptr) return -1;
  std::string text;
  std::array<char, 4096> buf{};
  std::size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) text.append(buf.data(), n);
  const int status = pclose(f);
  if (out != nullptr) *out = text;
  // -1 stands both for a shell that could not be started and for one ended by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<std::string> Xvfb::find_window(const std::string& name, std::chrono::seconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // xdotool fails while nothing matches, so the search repeats about every 100 ms. A timeout of
  // zero returns without searching.
  while (std::chrono::steady_clock::now() < deadline) {
    std::string out;
    if (run("xdotool search --onlyvisible --name '" + name + "' 2>/dev/null", &out) == 0) {
      const std::size_t end = out.find('\n');
      const std::string id = out.substr(0, end);
      if (!id.empty()) return id;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return std::nullopt;
}

std::optional<Image> Xvfb::screenshot(const std::string& window) const {
  // The process id and window id in the name keep test processes running side by side from sharing
  // a file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("amoba-shot-" + std::to_string(getpid()) + "-" + window + ".xwd"))
                               .string();
  if (run("xwd -silent -id " + window + " -out '" + path + "' 2>/dev/null") != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::array<std::uint8_t, 65536> buf{};
    std::size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0)
      bytes.insert(bytes.end(), buf.data(), buf.data() + n);
    std::fclose(f);
  }
  std::filesystem::remove(path);
  return parse_xwd(bytes);
}

UnusedDisplay::UnusedDisplay() {
  // The first display from 100 up without a server's socket whose lock file this process can make; the
  // numbers below are where servers usually run.
  for (int n = 100; n < 1000; ++n) {
    const std::string number = std::to_string(n);
    if (access(("/tmp/.X11-unix/X" + number).c_str(), F_OK) == 0) continue;
    const std::string lock = "/tmp/.X" + number + "-lock";
    // O_EXCL makes the check and the claim one step: if another process has the lock file, open
    // fails and the next number is tried.
    const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
    if (fd < 0) continue;
    // The lock's form: the owner's process id in ten columns and a new line.
    char text[16];
    const int size = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
    const bool written = write(fd, text, static_cast<std::size_t>(size)) == size;
    close(fd);
    // A lock that was not written in full is removed before moving on, so no number stays blocked
    // by it.
    if (!written) {
      unlink(lock.c_str());
      continue;
    }
    lock_ = lock;
    name_ = ":" + number;
    return;
  }
}

UnusedDisplay::~UnusedDisplay() {
  if (!lock_.empty()) unlink(lock_.c_str());
}

std::optional<Image> parse_xwd(const std::vector<std::uint8_t>& b) {
  // The fields read below all lie in the first 80 bytes, so this one check covers every be32 call.
  if (b.size() < 100) return std::nullopt;
  const std::uint32_t header_size = be32(b, 0);
  const std::uint32_t version = be32(b, 4);
  const std::uint32_t format = be32(b, 8);
  const std::uint32_t width = be32(b, 16);
  const std::uint32_t height = be32(b, 20);
  const std::uint32_t byte_order = be32(b, 28);  // 0 least significant byte first
  const std::uint32_t bits_per_pixel = be32(b, 44);
  const std::uint32_t bytes_per_line = be32(b, 48);
  const std::uint32_t red_mask = be32(b, 56);
  const std::uint32_t green_mask = be32(b, 60);
  const std::uint32_t blue_mask = be32(b, 64);
  const std::uint32_t ncolors = be32(b, 76);
  if (version != 7 || format != 2 || (bits_per_pixel != 32 && bits_per_pixel != 24)) return std::nullopt;
  // The pixels follow the header and a colour table of 12 bytes an entry: a header of 107 bytes
  // with 256 colours puts them at 107 + 3072 = 3179.
  const std::size_t data = std::size_t{header_size} + std::size_t{ncolors} * 12;
  if (b.size() < data + std::size_t{bytes_per_line} * height) return std::nullopt;
  Image img;
  img.width = static_cast<int>(width);
  img.height = static_cast<int>(height);
  img.rgb.resize(std::size_t{width} * height * 3);
  const std::size_t step = bits_per_pixel / 8;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      // Rows are bytes_per_line apart, not width * step, because a row may end in padding.
      const std::size_t at = data + std::size_t{y} * bytes_per_line + x * step;
      std::uint32_t v = 0;
      for (std::size_t k = 0; k < step; ++k) {
        const std::uint32_t byte = b[at + k];
        // Builds the pixel's value in either byte order. With order 0, the bytes 30 20 10 00 (hex)
        // give 0x00102030, and a red mask of 0xff0000 then yields 0x10.
        v |= byte_order == 0 ? byte << (8 * k) : byte << (8 * (step - 1 - k));
      }
      const std::size_t o = (std::size_t{y} * width + x) * 3;
      img.rgb[o] = static_cast<std::uint8_t>((v & red_mask) >> shift_of(red_mask));
      img.rgb[o + 1] = static_cast<std::uint8_t>((v & green_mask) >> shift_of(green_mask));
      img.rgb[o + 2] = static_cast<std::uint8_t>((v & blue_mask) >> shift_of(blue_mask));
    }
  }
  return img;
}

std::optional<Image> read_png(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Image img;
  // libpng reports errors by jumping back to this point, so it must be set before the first call
  // that reads.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return std::nullopt;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  png_set_strip_16(png);
  png_set_palette_to_rgb(png);
  png_set_strip_alpha(png);
  // Must follow the requests above: only then do the colour type and depth checked below describe
  // the converted rows. Grey pictures stay grey and are refused.
  png_read_update_info(png, info);
  img.width = static_cast<int>(png_get_image_width(png, info));
  img.height = static_cast<int>(png_get_image_height(png, info));
  const bool ok = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8;
  if (ok) {
    img.rgb.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 3);
    for (int y = 0; y < img.height; ++y) {
      png_read_row(png,
                   img.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) * 3,
                   nullptr);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  if (!ok) return std::nullopt;
  return img;
}

}  // namespace testing_support

namespace testing_support {

Child::~Child() {
  if (pid_ > 0) {
    // SIGKILL cannot be caught, so the unlimited wait below does not depend on the program's
    // cooperation.
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

// True means only that the fork worked. A failure in the child shows later through wait, as 126
// when a file cannot be opened and 127 when the program cannot be executed.
bool Child::start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  const std::string& out_path, const std::string& err_path) {
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    for (const std::string& e : env) {
      // Only the first "=" divides: "A=b=c" sets A to "b=c". An entry without one removes the
      // name, as an empty value does.
      const std::size_t eq = e.find('=');
      const std::string name = e.substr(0, eq);
      const std::string value = eq == std::string::npos ? std::string() : e.substr(eq + 1);
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execv needs the closing null. It does not search PATH, so the first argument must be the
    // program's path.
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  return true;
}

std::optional<int> Child::wait(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    // WNOHANG returns at once, and this comes before the deadline check, so even a zero timeout
    // looks once.
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      // Once reaped, the id may be reused by the system, so signal and the destructor must no
      // longer act on it. It also lets running() tell a timeout from a death by signal.
      pid_ = -1;
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return std::nullopt;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void Child::signal(int sig) {
  if (pid_ > 0) kill(pid_, sig);
}

std::string read_text(const std::string& path) {
  std::string text;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) text.append(buf.data(), n);
    std::fclose(f);
  }
  return text;
}

}  // namespace testing_support

namespace testing_support {

void WindowTest::SetUp() {
  std::string missing;
  // The skip returns before a server is started. TearDown still runs, and does nothing as game_
  // has no process.
  if (!Xvfb::available(missing)) GTEST_SKIP() << "not installed: " << missing;
  ASSERT_EQ(x_.start(), "");
}

void WindowTest::TearDown() {
  game_.signal(SIGKILL);
  game_.wait(std::chrono::seconds(5));
}

void WindowTest::start_program(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  // The settings are the fixture's own: a test never reads or writes the user's.
  std::vector<std::string> environment = {"DISPLAY=" + x_.display(), "SDL_VIDEODRIVER=x11",
                                          "SDL_AUDIODRIVER=dummy", child_sanitizer_options(),
                                          "XDG_CONFIG_HOME=" + path("config")};
  // Child::start applies entries in order, so the caller's come last to override the fixture's.
  environment.insert(environment.end(), env.begin(), env.end());
  ASSERT_TRUE(game_.start(argv, environment, path("window.out"), path("window.err")));
}

void WindowTest::focus_game_window() {
  const auto id = x_.find_window("Dirmeg", std::chrono::seconds(60));
  // A failed ASSERT leaves only this function; the caller goes on with window_ unchanged.
  ASSERT_TRUE(id.has_value()) << "the window did not appear: " << err();
  window_ = *id;
  ASSERT_EQ(x_.run("xdotool windowfocus --sync " + window_), 0);
}

std::optional<int> WindowTest::escape_until_the_end() {
  std::optional<int> code;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!code && std::chrono::steady_clock::now() < deadline) {
    x_.run("xdotool key --window " + window_ + " Escape 2>/dev/null");
    // The wait also paces the keys: the next Escape is sent only after the program has had 1.5
    // seconds to end.
    code = game_.wait(std::chrono::milliseconds(1500));
  }
  return code;
}

}  // namespace testing_support

// The built program in a real X window on a virtual display, played with xdotool, its screens compared with
// the headless runner's snapshots of the same input, pixel for pixel once the window's scale is undone.
// Skipped where Xvfb, xdotool or xwd is missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/settings.h"
#include "backends/common/window_layout.h"
#include "backends/sdl/scaler.h"
#include "platform/screen.h"
#include "support/case_name.h"
#include "support/leak_guard.h"
#include "support/xvfb.h"
#include "texts/texts.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Child;
using testing_support::Image;
using testing_support::Xvfb;
namespace fs = std::filesystem;

const std::string kBinary = AMOBA_BINARY;
const std::string kFarewell = std::string(texts::hungarian().farewell) + "\n\n";

// The window's picture at scale 2 as the 320 x 200 screen, when every 2 x 2 block is one colour.
std::optional<Image> unscaled(const Image& shot) {
  if (shot.width != 640 || shot.height != 400) return std::nullopt;
  Image img;
  img.width = 320;
  img.height = 200;
  img.rgb.resize(320 * 200 * 3);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const std::uint32_t c = shot.at(2 * x, 2 * y);
      if (shot.at(2 * x + 1, 2 * y) != c || shot.at(2 * x, 2 * y + 1) != c ||
          shot.at(2 * x + 1, 2 * y + 1) != c) {
        return std::nullopt;
      }
      const std::size_t o = 3 * static_cast<std::size_t>(y * 320 + x);
      img.rgb[o] = static_cast<std::uint8_t>(c >> 16);
      img.rgb[o + 1] = static_cast<std::uint8_t>(c >> 8);
      img.rgb[o + 2] = static_cast<std::uint8_t>(c);
    }
  }
  return img;
}

// The screen that a snapshot shows: its colours as palette entries of six bits a component.
platform::Screen screen_of(const Image& snap) {
  platform::Screen s;
  std::vector<std::uint32_t> colours;
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      const std::uint32_t c = snap.at(x, y);
      auto it = std::find(colours.begin(), colours.end(), c);
      if (it == colours.end()) {
        if (colours.size() == 256) return s;
        colours.push_back(c);
        it = colours.end() - 1;
      }
      s.at(x, y) = static_cast<std::uint8_t>(it - colours.begin());
    }
  }
  const auto six = [](std::uint32_t v) { return static_cast<std::uint8_t>(((v & 0xFF) * 63 + 127) / 255); };
  for (std::size_t i = 0; i < colours.size(); ++i) {
    s.palette[i] = platform::Rgb{six(colours[i] >> 16), six(colours[i] >> 8), six(colours[i])};
  }
  return s;
}

// What a window of `size` shows of the snapshot: the screen letterboxed in black, scaled with `filter`.
Image window_picture(const Image& snap, backends::common::Size size, bool aspect,
                     backends::common::Filter filter) {
  const backends::common::Rect dest = backends::common::letterbox(size, aspect);
  backends::sdl::Scaler scaler;
  scaler.configure(backends::common::Size{dest.w, dest.h}, filter);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.w) * static_cast<std::size_t>(size.h), 0);
  scaler.draw(screen_of(snap), backends::common::Rect{0, 0, dest.w, dest.h},
              pixels.data() + static_cast<std::ptrdiff_t>(dest.y) * size.w + dest.x, size.w);
  Image img;
  img.width = size.w;
  img.height = size.h;
  img.rgb.reserve(pixels.size() * 3);
  for (const std::uint32_t p : pixels) {
    img.rgb.push_back(static_cast<std::uint8_t>(p >> 16));
    img.rgb.push_back(static_cast<std::uint8_t>(p >> 8));
    img.rgb.push_back(static_cast<std::uint8_t>(p));
  }
  return img;
}

class GameWindow : public testing_support::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fs::create_directories(dir_.path() / "snaps");
  }

  // Runs the program headless on `script`; its snapshots go to snaps/.
  void run_headless(const std::string& script) {
    {
      std::ofstream f(path("script.txt"));
      f << script;
    }
    Child c;
    ASSERT_TRUE(c.start({kBinary, "--headless", "--script", path("script.txt"), "--snap-dir", path("snaps")},
                        {}, path("headless.out"), path("headless.err")));
    const auto code = c.wait(60s);
    ASSERT_TRUE(code.has_value()) << "the headless run did not end";
    ASSERT_EQ(*code, 0) << testing_support::read_text(path("headless.err"));
  }

  Image snap(const std::string& name) {
    auto img = testing_support::read_png(path("snaps/" + name + ".png"));
    EXPECT_TRUE(img.has_value()) << name;
    return img.value_or(Image{});
  }

  // Starts the program (or `binary`, a build of it) in a window twice the screen's size with square pixels,
  // drawn nearest-neighbour; `env` adds to its environment.
  void start_window(std::vector<std::string> extra = {}, const std::string& binary = kBinary,
                    const std::vector<std::string>& env = {}) {
    // The pointer rests outside the window, as it does (at the driver's centre) in the headless run.
    ASSERT_EQ(x_.run("xdotool mousemove 1200 1000"), 0);
    std::vector<std::string> argv = {binary};
    argv.insert(argv.end(), base_.begin(), base_.end());
    argv.insert(argv.end(), extra.begin(), extra.end());
    start_program(argv, env);
    if (HasFatalFailure()) return;
    focus_game_window();
  }

  // Waits (generously) until the window shows `want`.
  bool window_shows(const Image& want) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (auto shot = x_.screenshot(window_)) {
        if (auto screen = unscaled(*shot); screen && screen->rgb == want.rgb) return true;
      }
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  // Waits (generously) until the window is `want`, pixel for pixel at its size.
  bool window_is(const Image& want) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (auto shot = x_.screenshot(window_)) {
        last_shot_ = *shot;
        if (shot->width == want.width && shot->height == want.height && shot->rgb == want.rgb) return true;
      }
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  void key(const std::string& k) {
    std::string out;
    ASSERT_EQ(x_.run("xdotool key --window " + window_ + " " + k + " 2>&1", &out), 0)
        << k << ": " << out << testing_support::read_text(path("window.err"));
  }

  // The key that ends the program: the window may be gone before the key's release reaches it.
  void last_key(const std::string& k) {
    x_.run("xdotool key --window " + window_ + " " + k + " 2>/dev/null");
  }

  // The program's exit code once it has ended; what it said on standard error goes with a failure.
  int wait_exit() {
    const auto code = game_.wait(30s);
    EXPECT_TRUE(code.has_value()) << "the program did not end";
    if (code != 0) ADD_FAILURE() << "standard error: " << testing_support::read_text(path("window.err"));
    return code.value_or(-1);
  }

  Image last_shot_;
  // The window's options before a test's own: twice the screen, square pixels, nearest-neighbour.
  std::vector<std::string> base_ = {"--scale", "2", "--no-aspect", "--filter", "nearest"};
};

// The headless run's screens of the menu and a game, for the window at other sizes.
constexpr const char* kMenuAndGame =
    "at 500 snap opening\n"
    "at 1000 key space\n"
    "at 1500 snap menu\n"
    "at 2000 key j\n"
    "at 3000 snap board\n"
    "at 4000 key esc\n"
    "at 5000 key esc\n";

struct WindowSize {
  const char* name;
  std::vector<std::string> options;  // all the window's options
  backends::common::Size size;
  bool aspect;
  backends::common::Filter filter;
};

class GameWindowSizes : public GameWindow, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(GameWindowSizes, ScreensMatchTheHeadlessSetupScaledToTheWindow) {
  const WindowSize& c = GetParam();
  run_headless(kMenuAndGame);
  base_ = c.options;
  start_window();
  EXPECT_TRUE(window_is(window_picture(snap("opening"), c.size, c.aspect, c.filter)))
      << "opening screen; the window is " << last_shot_.width << " x " << last_shot_.height;
  key("space");
  EXPECT_TRUE(window_is(window_picture(snap("menu"), c.size, c.aspect, c.filter))) << "menu";
  key("j");
  EXPECT_TRUE(window_is(window_picture(snap("board"), c.size, c.aspect, c.filter))) << "board";
  key("Escape");
  EXPECT_TRUE(window_is(window_picture(snap("menu"), c.size, c.aspect, c.filter))) << "menu after the game";
  last_key("Escape");
  EXPECT_EQ(wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, GameWindowSizes,
    ::testing::Values(WindowSize{"ThreeTimesSquarePixelsNearest",
                                 {"--scale", "3", "--no-aspect", "--filter", "nearest"},
                                 {960, 600},
                                 false,
                                 backends::common::Filter::nearest},
                      WindowSize{"ThreeTimesSquarePixelsSharp",
                                 {"--scale", "3", "--no-aspect", "--filter", "sharp"},
                                 {960, 600},
                                 false,
                                 backends::common::Filter::sharp},
                      // 4:3: rows between two whole multiples, blended by the sharp filter.
                      WindowSize{"TwiceFourThreeSharp",
                                 {"--scale", "2", "--filter", "sharp"},
                                 {640, 480},
                                 true,
                                 backends::common::Filter::sharp},
                      WindowSize{"TwiceFourThreeNearest",
                                 {"--scale", "2", "--filter", "nearest"},
                                 {640, 480},
                                 true,
                                 backends::common::Filter::nearest},
                      // Larger than the desktop (1280 x 1024): clamped to four times 320 x 240.
                      WindowSize{"ScaleTooLargeIsClamped",
                                 {"--scale", "9", "--filter", "sharp"},
                                 {1280, 960},
                                 true,
                                 backends::common::Filter::sharp}),
    testing_support::CaseName{});

// The libraries of a GPU stack that the program has mapped (OpenGL, EGL, Mesa's drivers, LLVM).
std::vector<std::string> gpu_libraries(pid_t pid) {
  std::vector<std::string> found;
  std::istringstream maps(testing_support::read_text("/proc/" + std::to_string(pid) + "/maps"));
  for (std::string line; std::getline(maps, line);) {
    for (const char* lib : {"libGL", "libEGL", "libLLVM", "_dri.so", "libgallium", "libvulkan"}) {
      if (line.find(lib) != std::string::npos && std::find(found.begin(), found.end(), lib) == found.end()) {
        found.emplace_back(lib);
      }
    }
  }
  return found;
}

TEST_F(GameWindow, DrawsWithoutLoadingAGpuStack) {
  run_headless(kMenuAndGame);
  start_window({}, kBinary, {"SDL_RENDER_DRIVER="});
  ASSERT_TRUE(window_shows(snap("opening")));
  key("space");
  ASSERT_TRUE(window_shows(snap("menu")));
  EXPECT_EQ(gpu_libraries(game_.pid()), std::vector<std::string>{});
  last_key("Escape");
  EXPECT_EQ(wait_exit(), 0);
}

// SDL_RENDER_DRIVER chooses one of SDL's renderers instead (here OpenGL, drawn by Mesa in software), which
// shows the same screens.
TEST_F(GameWindow, RendererNamedInTheEnvironmentShowsTheSameScreens) {
  run_headless(kMenuAndGame);
  start_window({}, kBinary, {"SDL_RENDER_DRIVER=opengl"});
  EXPECT_TRUE(window_shows(snap("opening"))) << "opening screen";
  key("space");
  EXPECT_TRUE(window_shows(snap("menu"))) << "menu";
  key("j");
  EXPECT_TRUE(window_shows(snap("board"))) << "board";
  EXPECT_NE(gpu_libraries(game_.pid()), std::vector<std::string>{}) << "no renderer of SDL's was made";
  key("Escape");
  EXPECT_TRUE(window_shows(snap("menu"))) << "menu after the game";
  last_key("Escape");
  EXPECT_EQ(wait_exit(), 0);
}

TEST_F(GameWindow, ScaleTooLargeForTheDesktopSaysSoInOneLine) {
  base_ = {"--scale", "9"};
  start_window();
  std::this_thread::sleep_for(500ms);
  game_.signal(SIGINT);
  EXPECT_EQ(wait_exit(), 0);
  std::string err = testing_support::read_text(path("window.err"));
  EXPECT_NE(err.find("--scale 9"), std::string::npos) << err;
  // Besides the first run's line on the comfort controls (it makes the settings file).
  const std::string first_run = "amoba: " + app::comfort_hint(path("config/amoba/settings.conf")) + "\n";
  if (const std::size_t at = err.find(first_run); at != std::string::npos) err.erase(at, first_run.size());
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(GameWindow, AResizeInTheMiddleOfAGameShowsTheGameAtTheNewSize) {
  run_headless(kMenuAndGame);
  base_ = {"--scale", "2", "--no-aspect", "--filter", "sharp"};
  start_window();
  key("space");
  ASSERT_TRUE(window_shows(snap("menu")));
  key("j");
  ASSERT_TRUE(window_shows(snap("board")));
  // Between two whole multiples, and letterboxed: 800 x 500 at 10 pixels from the top.
  ASSERT_EQ(x_.run("xdotool windowsize --sync " + window_ + " 800 520"), 0);
  EXPECT_TRUE(window_is(window_picture(snap("board"), {800, 520}, false, backends::common::Filter::sharp)))
      << "board; the window is " << last_shot_.width << " x " << last_shot_.height;
  key("Escape");
  EXPECT_TRUE(window_is(window_picture(snap("menu"), {800, 520}, false, backends::common::Filter::sharp)))
      << "menu after the game";
  last_key("Escape");
  EXPECT_EQ(wait_exit(), 0);
}

TEST_F(GameWindow, ScreensMatchTheHeadlessSetupKeyByKey) {
  run_headless(
      "at 500 snap opening\n"
      "at 1000 key space\n"
      "at 1500 snap menu\n"
      "at 2000 key i\n"
      "at 3000 snap description\n"
      "at 3500 key space\n"  // leaves the description; the menu ignores the space
      "at 4500 key j\n"
      "at 5500 snap board\n"
      "at 6000 key esc\n"    // leaves the game
      "at 7000 key esc\n");  // quits
  start_window();
  EXPECT_TRUE(window_shows(snap("opening"))) << "opening screen";
  key("space");
  EXPECT_TRUE(window_shows(snap("menu"))) << "menu";
  key("i");
  EXPECT_TRUE(window_shows(snap("description"))) << "description";
  key("space");
  EXPECT_TRUE(window_shows(snap("menu"))) << "menu again";
  key("j");
  EXPECT_TRUE(window_shows(snap("board"))) << "board";
  key("Escape");
  EXPECT_TRUE(window_shows(snap("menu"))) << "menu after the game";
  last_key("Escape");
  EXPECT_EQ(wait_exit(), 0);
  EXPECT_EQ(testing_support::read_text(path("window.out")), kFarewell);
}

// --lang en in the window: the English screens as the headless runner shows them with the script's
// "lang en", P plays, the window's title and the farewell line are English.
TEST_F(GameWindow, EnglishScreensAsTheHeadlessSetupnerShowsThem) {
  run_headless(
      "lang en\n"
      "at 1000 key space\n at 1500 snap menu\n"
      "at 2000 key i\n at 2500 snap instructions\n"
      "at 3000 key space\n"
      "at 4000 key p\n at 4500 snap board\n"
      "at 5000 key esc\n"
      "at 6000 key esc\n");
  start_window({"--lang", "en"});
  std::string title;
  ASSERT_EQ(x_.run("xdotool getwindowname " + window_, &title), 0);
  EXPECT_EQ(title, std::string(texts::english().window_title) + "\n");
  key("space");
  EXPECT_TRUE(window_shows(snap("menu"))) << "menu";
  key("i");
  EXPECT_TRUE(window_shows(snap("instructions"))) << "instructions";
  key("space");
  EXPECT_TRUE(window_shows(snap("menu"))) << "menu again";
  key("p");
  EXPECT_TRUE(window_shows(snap("board"))) << "board";
  key("Escape");
  EXPECT_TRUE(window_shows(snap("menu"))) << "menu after the game";
  last_key("Escape");
  EXPECT_EQ(wait_exit(), 0);
  EXPECT_EQ(testing_support::read_text(path("window.out")), std::string(texts::english().farewell) + "\n\n");
  EXPECT_EQ(testing_support::read_text(path("window.err")).find("has no"), std::string::npos);
}

// A click's effect on the other menu lines depends on how long the button is held (the screen that follows
// ends its wait at once while the button is still down), so only the quit line is played here; the mapping of
// the pointer to the driver's units is tested on its own.
TEST_F(GameWindow, ClickOnTheQuitLineEndsTheRun) {
  run_headless("at 1000 key space\n at 1500 snap menu\n at 5000 key esc\n");
  start_window();
  key("space");
  ASSERT_TRUE(window_shows(snap("menu")));
  // The menu shows the cursor just after its picture; a pointer moved while the cursor is still hidden would
  // move relatively, and a warp does not. Row 120: the quit line.
  // On a loaded machine the cursor may come later still: click again until the program has ended. Each try
  // comes to the line from elsewhere, since a pointer that is already there sends no motion at all and a
  // first move made while the cursor was hidden would otherwise never be put right.
  std::optional<int> code;
  for (int attempt = 0; attempt < 30 && !code; ++attempt) {
    std::this_thread::sleep_for(1s);
    x_.run("xdotool mousemove --window " + window_ + " 400 " + std::to_string(attempt % 2 == 0 ? 300 : 180) +
           " sleep 0.2 mousemove --window " + window_ + " 400 241 click 1 2>/dev/null");
    code = game_.wait(1s);
  }
  ASSERT_TRUE(code.has_value()) << "the program did not end";
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(testing_support::read_text(path("window.out")), kFarewell);
}

TEST_F(GameWindow, InterruptEndsTheRunWithTheFarewellLine) {
  run_headless("at 500 snap opening\n at 1000 key esc\n at 2000 key esc\n");
  start_window();
  ASSERT_TRUE(window_shows(snap("opening")));
  game_.signal(SIGINT);
  EXPECT_EQ(wait_exit(), 0);
  EXPECT_EQ(testing_support::read_text(path("window.out")), kFarewell);
}

TEST_F(GameWindow, WavRecordsTheTonesOfAWindowRun) {
  run_headless(
      "at 1000 key space\n at 1500 snap menu\n at 2000 key j\n at 3000 snap board\n at 4000 key esc\n"
      " at 5000 key esc\n");
  start_window({"--wav", path("run.wav")});
  key("space");
  ASSERT_TRUE(window_shows(snap("menu")));
  key("j");
  ASSERT_TRUE(window_shows(snap("board")));
  key("space");  // the player's piece falls, with its tones
  std::this_thread::sleep_for(1500ms);
  key("Escape");
  last_key("Escape");
  EXPECT_EQ(wait_exit(), 0);
  const std::string wav = testing_support::read_text(path("run.wav"));
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  bool sound = false;
  for (std::size_t i = 44; i + 1 < wav.size() && !sound; i += 2) sound = wav[i] != 0 || wav[i + 1] != 0;
  EXPECT_TRUE(sound) << "the recording is silent";
}

TEST_F(GameWindow, ProgramWritesNoMeasuringLogs) {
  // The logs are the window benchmark's probe program's business; the program itself never writes them.
  start_window({}, kBinary,
               {"AMOBA_FRAME_LOG=" + path("frames.log"), "AMOBA_AUDIO_LOG=" + path("audio.log")});
  std::this_thread::sleep_for(500ms);
  game_.signal(SIGINT);
  EXPECT_EQ(wait_exit(), 0);
  EXPECT_FALSE(fs::exists(path("frames.log")));
  EXPECT_FALSE(fs::exists(path("audio.log")));
}

#ifdef AMOBA_WINDOW_PROBE
// The lines of a text file.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// scripts/bench-window.sh reads these logs with awk: their lines must keep their shape.
TEST_F(GameWindow, ProbeProgramWritesTheLogsTheWindowBenchmarkReads) {
  run_headless(
      "at 1000 key space\n at 1500 snap menu\n at 2000 key j\n at 3000 snap board\n at 4000 key esc\n"
      " at 5000 key esc\n");
  start_window({}, AMOBA_WINDOW_PROBE,
               {"AMOBA_FRAME_LOG=" + path("frames.log"), "AMOBA_AUDIO_LOG=" + path("audio.log")});
  key("space");
  ASSERT_TRUE(window_shows(snap("menu")));
  key("j");
  ASSERT_TRUE(window_shows(snap("board")));
  key("space");  // the player's piece falls, with its tones
  std::this_thread::sleep_for(1500ms);
  key("Escape");
  last_key("Escape");
  EXPECT_EQ(wait_exit(), 0);
  EXPECT_EQ(testing_support::read_text(path("window.out")), kFarewell);

  const std::vector<std::string> frames = lines_of(testing_support::read_text(path("frames.log")));
  ASSERT_GE(frames.size(), 3u);
  const std::regex stamp("(start|key|click|end) [0-9]+");
  const std::regex frame("frame [0-9]+ [0-9]+ (blank|picture)");
  EXPECT_TRUE(std::regex_match(frames.front(), std::regex("start [0-9]+"))) << frames.front();
  EXPECT_TRUE(std::regex_match(frames.back(), std::regex("end [0-9]+"))) << frames.back();
  int keys = 0, pictures = 0;
  for (const std::string& line : frames) {
    EXPECT_TRUE(std::regex_match(line, stamp) || std::regex_match(line, frame)) << line;
    keys += line.rfind("key ", 0) == 0 ? 1 : 0;
    pictures += std::regex_match(line, std::regex("frame .* picture")) ? 1 : 0;
  }
  EXPECT_GE(keys, 4);
  EXPECT_GE(pictures, 3);

  const std::vector<std::string> audio = lines_of(testing_support::read_text(path("audio.log")));
  ASSERT_GE(audio.size(), 3u) << "no tone changes in the audio log";
  EXPECT_TRUE(std::regex_match(audio.front(), std::regex("rate [0-9]+ buffer [0-9]+"))) << audio.front();
  for (std::size_t i = 1; i + 1 < audio.size(); ++i) {
    EXPECT_TRUE(std::regex_match(audio[i], std::regex("change real_us [0-9]+ latency_us -?[0-9]+")))
        << audio[i];
  }
  EXPECT_TRUE(
      std::regex_match(audio.back(), std::regex("summary changes [0-9]+ mean_us -?[0-9]+ max_us -?[0-9]+")))
      << audio.back();
}

// The wall clock's nanoseconds of each line of the frame log that starts with `what`.
std::vector<long long> stamps_of(const std::string& log, const std::string& what) {
  std::vector<long long> out;
  for (const std::string& line : lines_of(log)) {
    if (line.rfind(what + " ", 0) == 0) out.push_back(std::stoll(line.substr(what.size() + 1)));
  }
  return out;
}

// A game pad's press wakes the window's wait for input at once, as a key does: SDL reads the pad only when
// asked for events, and a wait on the display's connection alone would take it only when that wait ends
// (up to a second later). The pad is SDL's virtual one, plugged into the probe program through a pipe.
TEST_F(GameWindow, APadPressWakesTheWaitAtOnce) {
  run_headless("at 1000 key space\n at 1500 snap menu\n at 2000 key esc\n");
  const std::string fifo = path("pad.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  start_window({}, AMOBA_WINDOW_PROBE, {"AMOBA_FRAME_LOG=" + path("frames.log"), "AMOBA_PAD_FIFO=" + fifo});
  // The probe's thread opens the pipe as the program starts.
  int pipe = -1;
  for (int i = 0; i < 300 && pipe < 0; ++i) {
    pipe = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (pipe < 0) std::this_thread::sleep_for(100ms);
  }
  ASSERT_GE(pipe, 0) << "the probe program never read its pad's pipe";
  auto command = [&](const std::string& c) {
    const std::string line = c + "\n";
    ASSERT_EQ(write(pipe, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  };
  auto keys_taken = [&] { return stamps_of(testing_support::read_text(path("frames.log")), "key").size(); };
  auto wait_keys = [&](std::size_t n) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (keys_taken() < n && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    return keys_taken() >= n;
  };
  key("space");
  ASSERT_TRUE(window_shows(snap("menu")));
  command("attach");
  std::this_thread::sleep_for(1500ms);  // the pad is opened at the latest when the longest wait ends
  // Start plays (the board), B goes back (the menu): each press taken, and each at once.
  for (int round = 0; round < 2; ++round) {
    const std::size_t before = keys_taken();
    command("start");
    ASSERT_TRUE(wait_keys(before + 1)) << "Start was not taken";
    std::this_thread::sleep_for(600ms);
    command("b");
    ASSERT_TRUE(wait_keys(before + 2)) << "B was not taken";
    std::this_thread::sleep_for(600ms);
  }
  close(pipe);
  last_key("Escape");  // the menu: the program ends
  EXPECT_EQ(wait_exit(), 0);

  const std::string log = testing_support::read_text(path("frames.log"));
  const std::vector<long long> pads = stamps_of(log, "pad");
  const std::vector<long long> keys = stamps_of(log, "key");
  ASSERT_EQ(pads.size(), 4u) << log;
  std::vector<long long> waits;
  for (const long long pad : pads) {
    const auto taken = std::find_if(keys.begin(), keys.end(), [&](long long k) { return k >= pad; });
    ASSERT_NE(taken, keys.end()) << log;
    waits.push_back(*taken - pad);
  }
  std::sort(waits.begin(), waits.end());
  // Taken within a frame by design; the bound leaves a loaded machine room, far below the longest wait.
  EXPECT_LT(waits[waits.size() / 2], 250'000'000)
      << "the median press waited " << waits[waits.size() / 2] / 1000000 << " ms";
}
#endif

TEST(GameWithoutDisplay, SaysSoAndEndsWithCodeOne) {
  const fs::path dir = fs::temp_directory_path() / ("amoba-nodisplay-" + std::to_string(getpid()));
  fs::create_directories(dir);
  Child c;
  ASSERT_TRUE(c.start(
      {kBinary},
      {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", testing_support::child_sanitizer_options()},
      (dir / "out").string(), (dir / "err").string()));
  const auto code = c.wait(30s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 1);
  EXPECT_EQ(testing_support::read_text((dir / "out").string()), "Error installing TestDriver\n");
  EXPECT_NE(testing_support::read_text((dir / "err").string()).find("--headless"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace

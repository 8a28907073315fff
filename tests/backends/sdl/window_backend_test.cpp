// The window backend in a real X window on a virtual display: what it shows, the keys and clicks it hands to
// the machine, quitting, what its probes are told, and that it lets go of everything at the end. Skipped
// where Xvfb, xdotool or xwd is missing.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/probes.h"
#include "backends/sdl/sdl_backend.h"
#include "host/exit.h"
#include "platform/machine.h"
#include "platform/mouse_functions.h"
#include "platform/scan_codes.h"
#include "platform/text_screen.h"
#include "support/audio_probe.h"
#include "support/leak_guard.h"
#include "support/xvfb.h"
#include "texts/texts.h"

namespace {

using namespace std::chrono_literals;
using platform::Machine;
using testing_support::Image;
using testing_support::Xvfb;

// Whether SDL has been shut down altogether: no subsystem left, and SDL_Quit has run (it clears the hints,
// among them the program's name that the backend sets).
::testing::AssertionResult sdl_has_quit() {
  if (const Uint32 left = SDL_WasInit(SDL_INIT_EVERYTHING); left != 0) {
    return ::testing::AssertionFailure() << "SDL subsystems still initialised: " << left;
  }
  if (SDL_GetHint(SDL_HINT_APP_NAME) != nullptr)
    return ::testing::AssertionFailure() << "SDL_Quit did not run";
  return ::testing::AssertionSuccess();
}

std::uint32_t rgb_of(const platform::Rgb& c) {
  const auto eight = [](std::uint8_t v) { return static_cast<std::uint32_t>((v * 255 + 31) / 63); };
  return (eight(c.r) << 16) | (eight(c.g) << 8) | eight(c.b);
}

// What a window probe was told. Only the game's thread calls it.
class CountingWindowProbe final : public backends::sdl::WindowProbe {
 public:
  void on_start() override { ++starts; }
  void on_frame(const platform::Screen& s) override {
    ++frames;
    last_generation = s.generation;
  }
  void on_key() override { ++keys; }
  void on_click() override { ++clicks; }
  void on_end() override { ++ends; }

  int starts = 0;
  int frames = 0;
  std::uint64_t last_generation = 0;
  int keys = 0;
  int clicks = 0;
  int ends = 0;
};

// The backend in this process, on the fixture's display.
class SdlWindow : public testing_support::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    setenv("DISPLAY", x_.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  void TearDown() override {
    if (backend_) {
      backend_->finish(m().now(), 0);
      machine_.reset();
      backend_.reset();
    }
  }

  Machine& m() { return *machine_; }

  void open(const backends::common::WindowOptions& w, const backends::sdl::Probes& probes = {},
            const std::string& title = {}) {
    backend_ = backends::sdl::make_backend(w, backends::common::SoundOptions{}, probes, title);
    machine_.emplace(backend_.get());
    ASSERT_EQ(host::reason_of(backend_->probe_display()), "");
    ASSERT_EQ(host::reason_of(backend_->enter_graphics(m())), "");
    m().graphics_mode = true;
    focus_game_window();
    // A click in the first moments after the window takes the focus only focuses it: let them pass.
    run_until([] { return false; }, 1s);
  }

  // Lets the game's clock run (so the backend presents and takes input) until `done` or a generous timeout.
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      m().advance(5000);
      if (done()) return true;
    }
    return false;
  }

  // Waits until the window shows what `expect` accepts; the last screenshot stays in `shot_`.
  bool shows(const std::function<bool(const Image&)>& expect) {
    return run_until([&] {
      auto s = x_.screenshot(window_);
      if (!s) return false;
      shot_ = std::move(*s);
      return expect(shot_);
    });
  }

  void draw_pattern() {
    for (int i = 0; i < 256; ++i) {
      m().screen.palette[static_cast<std::size_t>(i)] =
          platform::Rgb{static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>((i * 7) % 64),
                        static_cast<std::uint8_t>((i * 13) % 64)};
    }
    for (int y = 0; y < platform::kScreenHeight; ++y) {
      for (int x = 0; x < platform::kScreenWidth; ++x)
        m().screen.at(x, y) = static_cast<std::uint8_t>(x + 3 * y);
    }
    m().touch_screen();
  }

  // Whether the shot is the screen, each pixel a k x k block.
  bool is_screen_scaled(const Image& s, int k) {
    if (s.width != platform::kScreenWidth * k || s.height != platform::kScreenHeight * k) return false;
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        if (s.at(x, y) != rgb_of(m().screen.palette[m().screen.at(x / k, y / k)])) return false;
      }
    }
    return true;
  }

  // Ends the run as the program does: the backend finishes, then the machine and the backend go.
  void close() {
    backend_->finish(m().now(), 0);
    machine_.reset();
    backend_.reset();
  }

  // Whether no window of the game is left on the display, waiting (generously) for it to go.
  bool window_gone() {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      std::string out;
      if (x_.run("xdotool search --name Dirmeg 2>/dev/null", &out) != 0 && out.empty()) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  void xdotool(const std::string& args) { ASSERT_EQ(x_.run("xdotool " + args), 0) << args; }

  testing_support::LeakGuard leak_guard_;
  std::unique_ptr<platform::Backend> backend_;
  std::optional<Machine> machine_;
  Image shot_;
};

TEST_F(SdlWindow, ShowsTheScreenPixelExactAtWholeMultiples) {
  for (const backends::common::Filter f :
       {backends::common::Filter::nearest, backends::common::Filter::sharp}) {
    open(backends::common::WindowOptions{false, 2, false, f});
    draw_pattern();
    EXPECT_TRUE(shows([&](const Image& s) { return is_screen_scaled(s, 2); }))
        << "filter " << static_cast<int>(f) << ": " << shot_.width << "x" << shot_.height;
    backend_->finish(m().now(), 0);
    machine_.reset();
    backend_.reset();
  }
}

TEST_F(SdlWindow, FinishLetsGoOfTheWindowAndSdlAndANewBackendOpensAgain) {
  open(backends::common::WindowOptions{false, 2, false, backends::common::Filter::nearest});
  draw_pattern();
  ASSERT_TRUE(shows([&](const Image& s) { return is_screen_scaled(s, 2); }));
  // Finishing closes all it opened, before the backend itself goes.
  backend_->finish(m().now(), 0);
  EXPECT_TRUE(sdl_has_quit());
  EXPECT_TRUE(window_gone()) << "the window is still there after the run";
  machine_.reset();
  backend_.reset();
  // The same process makes a backend again, as the next run would: it opens, shows and ends alike.
  open(backends::common::WindowOptions{false, 2, false, backends::common::Filter::sharp});
  draw_pattern();
  EXPECT_TRUE(shows([&](const Image& s) { return is_screen_scaled(s, 2); }))
      << shot_.width << "x" << shot_.height;
  close();
  EXPECT_TRUE(sdl_has_quit());
  EXPECT_TRUE(window_gone());
}

TEST_F(SdlWindow, DestroyingTheBackendWithoutFinishLetsGoOfEverythingToo) {
  open(backends::common::WindowOptions{false, 2, false, backends::common::Filter::nearest});
  draw_pattern();
  ASSERT_TRUE(shows([&](const Image& s) { return is_screen_scaled(s, 2); }));
  // A run that unwinds past the end (an exception) leaves the backend to its destructor.
  machine_.reset();
  backend_.reset();
  EXPECT_TRUE(sdl_has_quit());
  EXPECT_TRUE(window_gone());
}

TEST_F(SdlWindow, WindowProbeIsToldOfTheStartEachFrameKeyAndClickAndTheEndOnce) {
  CountingWindowProbe probe;
  open(backends::common::WindowOptions{false, 2, false, backends::common::Filter::nearest},
       {&probe, nullptr});
  EXPECT_EQ(probe.starts, 1);
  // The first present, of the screen as it is, comes as the clock runs.
  ASSERT_TRUE(run_until([&] { return probe.frames > 0; })) << "no frame reached the probe";
  EXPECT_EQ(probe.last_generation, m().screen.generation);
  // A changed screen is presented, and the probe sees that screen.
  draw_pattern();
  const std::uint64_t drawn = m().screen.generation;
  EXPECT_TRUE(run_until([&] { return probe.last_generation == drawn; }))
      << "the probe saw generation " << probe.last_generation << ", not " << drawn;
  xdotool("key --window " + window_ + " j");
  EXPECT_TRUE(run_until([&] { return probe.keys >= 1 && m().keys.pending(); })) << probe.keys;
  platform::mouse_show();
  xdotool("mousemove --window " + window_ + " 101 51 click 1");
  EXPECT_TRUE(run_until([&] {
    return probe.clicks >= 1 && m().mouse.press_info(platform::MouseButton::left).count > 0;
  })) << probe.clicks;
  EXPECT_EQ(probe.ends, 0);
  close();
  EXPECT_EQ(probe.ends, 1);
  EXPECT_EQ(probe.starts, 1);
}

TEST_F(SdlWindow, EachChangeOfTheScreenIsShownAndNoFrameComesWithoutOne) {
  CountingWindowProbe probe;
  open(backends::common::WindowOptions{false, 2, false, backends::common::Filter::sharp}, {&probe, nullptr});
  ASSERT_TRUE(run_until([&] { return probe.frames > 0; })) << "no frame reached the probe";
  run_until([] { return false; }, 100ms);
  const int before = probe.frames;
  // Ten changes with time between them: ten frames, each showing its change.
  for (int i = 0; i < 10; ++i) {
    m().screen.at(10 + i, 10) = static_cast<std::uint8_t>(i + 1);
    m().screen.mark(platform::ScreenRect{10 + i, 10, 11 + i, 11});
    m().screen_drawn();
    const std::uint64_t drawn = m().screen.generation;
    ASSERT_TRUE(run_until([&] { return probe.last_generation == drawn; })) << "change " << i;
    run_until([] { return false; }, 20ms);
  }
  EXPECT_EQ(probe.frames - before, 10);
  // Nothing changes: no frame.
  run_until([] { return false; }, 300ms);
  EXPECT_EQ(probe.frames - before, 10);
  // Changes that come together go out together, in fewer frames than there are changes.
  for (int i = 0; i < 10; ++i) {
    m().screen.at(10 + i, 20) = 3;
    m().screen.mark(platform::ScreenRect{10 + i, 20, 11 + i, 21});
    m().screen_drawn();
  }
  run_until([] { return false; }, 100ms);
  EXPECT_GE(probe.frames - before, 11);
  EXPECT_LT(probe.frames - before, 20);
  close();  // while the probe lives
}

TEST_F(SdlWindow, AudioProbeSeesTheDeviceItsBuffersAndToneChangesPastTheBufferHandedOver) {
  testing_support::RecordingAudioProbe probe;
  open(backends::common::WindowOptions{false, 1, false, backends::common::Filter::nearest},
       {nullptr, &probe});
  {
    std::lock_guard<std::mutex> lock(probe.mutex);
    ASSERT_EQ(probe.opens, 1) << "the sound did not open";
    EXPECT_GT(probe.rate, 0);
    EXPECT_GT(probe.buffer, 0);
  }
  // A short tone, then silence.
  backend_->speaker(m().now(), platform::kTimerHz / 440);
  run_until([] { return false; }, 50ms);
  backend_->speaker(m().now(), 0);
  EXPECT_TRUE(run_until([&] {
    std::lock_guard<std::mutex> lock(probe.mutex);
    return probe.changes.size() >= 2;
  })) << "the tone's changes did not reach the device";
  close();
  std::lock_guard<std::mutex> lock(probe.mutex);
  EXPECT_GT(probe.buffers, 0);
  for (const auto& c : probe.changes) {
    // A change never lands in a buffer already handed to the device.
    EXPECT_GE(c.place, static_cast<double>(c.buffer_before + probe.buffer))
        << "buffer at " << c.buffer_before;
  }
}

TEST_F(SdlWindow, AspectCorrectionMakesPixelsTallerAndKeepsEdgesSharp) {
  open(backends::common::WindowOptions{false, 1, true, backends::common::Filter::sharp});
  // The top half in one colour, the bottom half in another: at 320 x 240 the edge lies at row 120.
  m().screen.palette[1] = platform::Rgb{63, 0, 0};
  m().screen.palette[2] = platform::Rgb{0, 0, 63};
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) m().screen.at(x, y) = y < 100 ? 1 : 2;
  }
  m().touch_screen();
  const std::uint32_t red = 0xFF0000, blue = 0x0000FF;
  EXPECT_TRUE(shows([&](const Image& s) {
    if (s.width != 320 || s.height != 240) return false;
    for (int x = 0; x < s.width; ++x) {
      for (int y = 0; y < 118; ++y) {
        if (s.at(x, y) != red) return false;
      }
      for (int y = 122; y < 240; ++y) {
        if (s.at(x, y) != blue) return false;
      }
    }
    return true;
  })) << shot_.width
      << "x" << shot_.height;
}

TEST_F(SdlWindow, KeysReachTheKeyboardBufferAsThePcGaveThem) {
  open(backends::common::WindowOptions{false, 2, false, backends::common::Filter::nearest});
  xdotool("key --window " + window_ + " j J Escape Left F10 Return alt+x KP_Add");
  const std::vector<std::uint8_t> want = {'j', 'J', 27, 0, 75, 0, 68, 13, 0, 45, '+'};
  std::vector<std::uint8_t> got;
  run_until([&] {
    while (m().keys.pending()) got.push_back(m().keys.read());
    return got.size() >= want.size();
  });
  EXPECT_EQ(got, want);
}

TEST_F(SdlWindow, ClicksGiveDriverUnitsOnTheScreen) {
  open(backends::common::WindowOptions{false, 2, false, backends::common::Filter::nearest});
  platform::mouse_show();
  // Window pixel (101, 51) is screen pixel (50, 25): the driver's (100, 25).
  xdotool("mousemove --window " + window_ + " 101 51 click 1");
  platform::PressInfo press{};
  ASSERT_TRUE(run_until([&] {
    const platform::PressInfo p = m().mouse.press_info(platform::MouseButton::left);
    if (p.count > 0) press = p;
    return press.count > 0;
  }));
  EXPECT_EQ(press.x, 100);
  EXPECT_EQ(press.y, 25);
  xdotool("mousemove --window " + window_ + " 639 399");
  EXPECT_TRUE(run_until([&] {
    const platform::MouseState s = m().mouse.state();
    return s.x == 638 && s.y == 199;
  }));
}

TEST_F(SdlWindow, HiddenCursorStillCountsHorizontalMotionToTheRangesEdges) {
  open(backends::common::WindowOptions{false, 2, false, backends::common::Filter::nearest});
  // The cursor starts hidden. At 640 pixels across, a pixel of motion is a unit of the driver's.
  const int x0 = m().mouse.state().x;
  xdotool("mousemove_relative -- 40 0");
  EXPECT_TRUE(run_until([&] { return m().mouse.state().x == x0 + 40; })) << m().mouse.state().x;
  xdotool("mousemove_relative -- 2000 0");
  EXPECT_TRUE(run_until([&] { return m().mouse.state().x == 639; })) << m().mouse.state().x;
  xdotool("mousemove_relative -- -30 0");
  EXPECT_TRUE(run_until([&] { return m().mouse.state().x == 609; })) << m().mouse.state().x;
}

TEST_F(SdlWindow, InterruptSignalAsksTheGameToQuit) {
  open(backends::common::WindowOptions{false, 2, false, backends::common::Filter::nearest});
  ASSERT_EQ(raise(SIGINT), 0);
  bool quit = false;
  try {
    run_until([] { return false; }, 10s);
  } catch (const host::QuitRequest&) {
    quit = true;
  }
  EXPECT_TRUE(quit);
}

TEST_F(SdlWindow, AltEnterTogglesFullscreenAndBack) {
  open(backends::common::WindowOptions{false, 2, false, backends::common::Filter::nearest});
  draw_pattern();
  ASSERT_TRUE(shows([&](const Image& s) { return is_screen_scaled(s, 2); }));
  xdotool("key --window " + window_ + " alt+Return");
  // Without a window manager the display may leave the window as it is; where it does make it fullscreen,
  // the screen is letterboxed in 1280 x 1024 at 1280 x 800.
  run_until([] { return false; }, 1s);
  if (auto s = x_.screenshot(window_); s && s->width == 1280) {
    EXPECT_EQ(s->height, 1024);
    EXPECT_EQ(s->at(0, 111), 0u);
    EXPECT_EQ(s->at(0, 112), rgb_of(m().screen.palette[0]));
    EXPECT_EQ(s->at(1279, 911), rgb_of(m().screen.palette[m().screen.at(319, 199)]));
  }
  xdotool("key --window " + window_ + " alt+KP_Enter");
  EXPECT_TRUE(shows([&](const Image& s) { return is_screen_scaled(s, 2); }))
      << shot_.width << "x" << shot_.height;
  EXPECT_FALSE(m().keys.pending());  // the toggles are the window's, not the game's
}

TEST_F(SdlWindow, TitleIsTheGamesName) {
  open(backends::common::WindowOptions{false, 1, false, backends::common::Filter::nearest});
  std::string name;
  ASSERT_EQ(x_.run("xdotool getwindowname " + window_, &name), 0);
  EXPECT_EQ(name, std::string(texts::hungarian().window_title) + "\n");
  EXPECT_EQ(name,
            "Dirmeg\xC3\xB3s am\xC5\x91"
            "ba\n");
}

TEST_F(SdlWindow, TitleIsTheLanguagesWhenGiven) {
  open(backends::common::WindowOptions{false, 1, false, backends::common::Filter::nearest}, {},
       std::string(texts::english().window_title));
  std::string name;
  ASSERT_EQ(x_.run("xdotool getwindowname " + window_, &name), 0);
  EXPECT_EQ(name, std::string(texts::english().window_title) + "\n");
}

TEST(SdlDisplay, NoDisplayGivesAReason) {
  [[maybe_unused]] testing_support::LeakGuard leak_guard;
  // Forced to X11 with no server named: the backend says why there is no display.
  const char* old = std::getenv("DISPLAY");
  const std::string saved = old != nullptr ? old : "";
  unsetenv("DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  auto backend =
      backends::sdl::make_backend(backends::common::WindowOptions{}, backends::common::SoundOptions{});
  EXPECT_TRUE(backend->probe_display().has_value());
  backend->finish(0, 1);
  if (old != nullptr) setenv("DISPLAY", saved.c_str(), 1);
}

TEST(SdlText, LinesArePlainWhenOutputIsNoTerminal) {
  // Standard output into a file: no escape sequences, the line in UTF-8.
  std::FILE* tmp = std::tmpfile();
  ASSERT_NE(tmp, nullptr);
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  dup2(fileno(tmp), STDOUT_FILENO);
  auto backend =
      backends::sdl::make_backend(backends::common::WindowOptions{}, backends::common::SoundOptions{});
  backend->leave_graphics();
  backend->text_line(3, 1, "K\x94sz\x94n\x94m");
  backend->text_line(1, 2, "");
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::rewind(tmp);
  char buf[64] = {};
  const std::size_t n = std::fread(buf, 1, sizeof buf - 1, tmp);
  std::fclose(tmp);
  EXPECT_EQ(std::string(buf, n), "K\xC3\xB6sz\xC3\xB6n\xC3\xB6m\n\n");
}

// A game pad (SDL's virtual one) plugged in while the window is open gives the game its keys; unplugged
// and plugged in again, it still does.
TEST_F(SdlWindow, GamePadPluggedInWhileTheGameRunsGivesItsKeys) {
  backends::common::WindowOptions w{false, 1, false, backends::common::Filter::nearest};
  w.arrows_move_the_marker = true;
  open(w);
  for (int plugged = 0; plugged < 2; ++plugged) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    std::vector<std::uint8_t> got;
    auto press = [&](SDL_GameControllerButton b) {
      SDL_JoystickSetVirtualButton(pad, b, SDL_PRESSED);
      m().advance(20000);
      SDL_JoystickSetVirtualButton(pad, b, SDL_RELEASED);
      m().advance(20000);
    };
    // The pad is taken once the backend has seen it come.
    run_until([] { return false; }, 300ms);
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    press(SDL_CONTROLLER_BUTTON_A);
    press(SDL_CONTROLLER_BUTTON_B);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    m().advance(20000);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    // As the keyboard buffer gives them: right (0, its scan code), space, Esc, left.
    const std::vector<std::uint8_t> want = {0, platform::kScanRight, ' ', 27, 0, platform::kScanLeft};
    run_until([&] {
      while (m().keys.pending()) got.push_back(m().keys.read());
      return got.size() >= want.size();
    });
    EXPECT_EQ(got, want) << "plugged in " << plugged + 1 << " times";
    SDL_JoystickClose(pad);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    run_until([] { return false; }, 200ms);
  }
  close();
  EXPECT_TRUE(sdl_has_quit());
}

}  // namespace

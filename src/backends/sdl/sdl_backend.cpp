#include "backends/sdl/sdl_backend.h"

#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backends/common/pacer.h"
#include "backends/common/real_clock.h"
#include "backends/common/speaker_recorder.h"
#include "backends/common/speech.h"
#include "backends/common/window_layout.h"
#include "backends/sdl/gamepad.h"
#include "backends/sdl/probes.h"
#include "backends/sdl/quiet_libraries.h"
#include "backends/sdl/sdl_handles.h"
#include "backends/sdl/sdl_keymap.h"
#include "backends/sdl/speaker_audio.h"
#include "backends/sdl/video.h"
#include "host/exit.h"
#include "host/stop_signal.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/text_screen.h"
#include "platform/time_of_day.h"
#include "texts/texts.h"

namespace backends::sdl {
namespace {

// Input is fetched from the system at most this often while the game runs without waiting.
constexpr platform::Micros kPumpInterval = 500;
// A wait for input wakes at least this often, even with nothing to do.
constexpr platform::Micros kLongestWait = 1000000;
// A wait for the clock's time longer than this waits for events meanwhile (a key, the window's close, a
// stop signal are taken at once); a shorter one sleeps, to the microsecond.
constexpr platform::Micros kLongestSleep = 10000;
// At the end, the last sound may play out for this long.
constexpr platform::Micros kDrainLimit = 300000;
// A change of the screen is shown at once, unless a frame went out less than this long ago: then with the
// changes that come meanwhile, this long after it. Never a frame without a change.
constexpr platform::Micros kFrameGap = 4000;

// The time of day on the wall clock, to the hundredth of a second.
platform::TimeOfDay wall_clock();

class SdlBackend final : public platform::Backend {
 public:
  SdlBackend(backends::common::WindowOptions window, backends::common::SoundOptions sound,
             const Probes& probes, std::string title)
      : window_options_(std::move(window)),
        title_(std::move(title)),
        sound_(std::move(sound)),
        probe_(probes.window),
        audio_(clock_, probes.audio) {
    // The program puts the handler in place first of all; a window made without it still heeds SIGINT.
    host::install_stop_signal();
    if (probe_ != nullptr) probe_->on_start();
    if (!window_options_.speak_language.empty()) {
      speech_ = std::make_unique<common::Speech>(window_options_.speak_language);
    }
  }
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;
  ~SdlBackend() override { shut_down(); }

  host::Status probe_display() override;
  host::Status enter_graphics(platform::Machine& m) override;
  platform::Micros run_until(platform::Machine& m, platform::Micros now) override;
  platform::Micros wait_for_input(platform::Machine& m, platform::Micros now) override;
  void clock_jumped(platform::Micros from, platform::Micros to) override { clock_.jump(to - from); }
  void speaker(platform::Micros at, std::uint32_t divisor) override;
  void cursor(bool visible) override;
  void say(std::string_view utf8_text) override {
    if (speech_) speech_->say(utf8_text);
  }
  platform::TimeOfDay time_of_day(platform::Micros now) override;
  void leave_graphics() override;
  void text_line(int column, int row, std::string_view cp437_text) override;
  int finish(platform::Micros now, int code) override;

 private:
  // The window's title: the run's language's, else the game's own.
  std::string title() const { return title_.empty() ? std::string(texts::hungarian().window_title) : title_; }
  void pump(platform::Machine& m);
  // Hands one event to the machine. False when the game should look before the next event comes: a button
  // has gone down, and its release (a tap on a touchpad comes at once) must not hide the press.
  bool handle(platform::Machine& m, const SDL_Event& e);
  bool next_event(SDL_Event& e, int timeout_ms);
  // Waits until an event is there or real time `until` has come, whichever is first.
  void wait_for_event(platform::Micros until);
  bool frame_wanted(const platform::Machine& m) const;
  void present_if_due(platform::Machine& m);
  class Waiting;
  void set_relative(bool on);
  void open_pad(int device_index);
  void close_pads();
  PadMoves pad_moves() const {
    return window_options_.arrows_move_the_marker ? PadMoves::arrows : PadMoves::plus_minus;
  }
  void shut_down();

  // SDL itself, quit after everything below has been let go: the members end in the reverse order of these
  // lines, the sound device and the window before the video subsystem, and that before SDL_Quit.
  LibraryHandle sdl_;
  SubsystemHandle video_subsystem_;  // initialised when the display has been found
  SubsystemHandle pad_subsystem_;    // the game controllers, while the window is open
  backends::common::WindowOptions window_options_;
  std::string title_;
  backends::common::SoundOptions sound_;
  WindowProbe* const probe_;
  common::RealClock clock_;
  Video video_;
  SpeakerAudio audio_;
  common::SpeakerRecorder recorder_;
  std::unique_ptr<common::Speech> speech_;  // with --speak: what is said of the game, spoken
  platform::Machine* machine_ = nullptr;    // the machine in graphics mode, for the cursor's place

  bool cursor_visible_ = false;
  bool relative_ = false;
  common::RelativeMotion relative_motion_;
  bool swallow_text_ = false;
  std::vector<SDL_GameController*> pads_;  // the pads plugged in, opened as they come
  PadStick stick_;
  common::Pacer pacer_{kFrameGap};
  platform::Micros last_pump_ = -kPumpInterval;
  bool left_graphics_ = false;
  bool text_cleared_ = false;
  bool ended_ = false;                               // the probe has been told
  platform::TimeOfDay start_of_day_ = wall_clock();  // the time of day when the clock started
};

host::Status SdlBackend::probe_display() {
  if (video_subsystem_) return std::nullopt;
  // A desktop game: the compositor keeps working and the screensaver may start while the menu waits.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_APP_NAME, title().c_str());
  // The program's own handler takes SIGINT and SIGTERM from its first moment (stop_signal.h); SDL's, put in
  // place only now, would hide one that came before.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  host::Status failed;
  {
    // The video drivers' own lines while they look for a desktop stay off the terminal; the reason a probe
    // failed is the program's line.
    const StderrHeld quiet;
    failed = video_subsystem_.init(SDL_INIT_VIDEO);
  }
  if (failed) return failed;
  // Without a desktop SDL falls back to drivers that show nothing; a game nobody can see is no display,
  // unless such a driver was asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const std::string name = driver != nullptr ? driver : "";
  if ((name == "offscreen" || name == "dummy" || name == "evdev") && (asked == nullptr || name != asked)) {
    video_subsystem_.reset();
    return host::failure("no desktop to open a window on (neither DISPLAY nor WAYLAND_DISPLAY leads to one)");
  }
  sdl_.arm();
  return std::nullopt;
}

host::Status SdlBackend::enter_graphics(platform::Machine& m) {
  if (host::Status failed = probe_display()) return failed;
  // The WAV file the run was asked to write comes first: a run that cannot write it ends, as a headless
  // one does, before a window opens.
  if (!sound_.wav_path.empty() && !recorder_.is_open()) {
    if (const host::Status failed = recorder_.open(sound_.wav_path, sound_.model)) {
      std::fprintf(stderr, "amoba: --wav: %s\n", failed->reason.c_str());
      host::halt(host::exit_code::kOutput);
    }
  }
  if (!video_.is_open()) {
    if (host::Status failed = video_.open(window_options_, title().c_str())) return failed;
  }
  machine_ = &m;
  // Game pads, plugged in now or later (each comes as a device added); without the subsystem, none.
  if (!pad_subsystem_) static_cast<void>(pad_subsystem_.init(SDL_INIT_GAMECONTROLLER));
  SDL_StartTextInput();
  Video::show_cursor(cursor_visible_);
  set_relative(!cursor_visible_);
  pacer_.start_over();
  if (!audio_.is_open() && !sound_.mute && sound_.volume > 0) {
    silence_alsa_messages();
    if (const host::Status failed = audio_.open(sound_)) {
      SpeakerAudio::tell_no_sound(failed->reason);
    }
  }
  return {};
}

bool SdlBackend::frame_wanted(const platform::Machine& m) const {
  return pacer_.frame_wanted(video_.is_open() && !video_.minimized(), m.screen.generation);
}

void SdlBackend::present_if_due(platform::Machine& m) {
  if (!frame_wanted(m)) return;
  const platform::Micros real = clock_.now();
  if (!pacer_.frame_may_go(real)) return;
  video_.present(m.screen, m.screen.take_changed());
  if (probe_ != nullptr) probe_->on_frame(m.screen);
  pacer_.frame_shown(m.screen.generation, real);
}

// The window while the game's clock waits for real time.
class SdlBackend::Waiting final : public common::RealTime {
 public:
  Waiting(SdlBackend& backend, platform::Machine& m) : backend_(backend), m_(m) {}
  platform::Micros real_now() override { return backend_.clock_.now(); }
  // A long wait waits for events meanwhile, however far off its time is, and takes them as they come: a
  // key, the window's close and a stop signal are taken at once, and the window's close ends the wait.
  void sleep_until(platform::Micros until) override {
    for (;;) {
      const platform::Micros real = backend_.clock_.now();
      if (real >= until || m_.quit_requested()) return;
      if (until - real <= kLongestSleep) {
        std::this_thread::sleep_until(backend_.clock_.at(until));
        return;
      }
      backend_.wait_for_event(std::min(until, real + kLongestWait));
      serve();
    }
  }
  // Once the window is closed (or a stop signal came) the game is told at its next look: no more waiting.
  bool stopping() override { return m_.quit_requested(); }
  void serve() override {
    backend_.pump(m_);
    backend_.present_if_due(m_);
  }
  bool frame_wanted() override { return backend_.frame_wanted(m_); }

 private:
  SdlBackend& backend_;
  platform::Machine& m_;
};

void SdlBackend::pump(platform::Machine& m) {
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    if (!handle(m, e)) break;
  }
  last_pump_ = clock_.now();
  // A stop signal: an interrupt or a request to terminate is taken as the window's close (the farewell,
  // exit 0); a hang-up, with no one left to see the farewell, ends the run with 128 + the signal.
  if (const int signal = host::take_stop_signal()) {
    if (signal == SIGHUP) throw host::Stopped{signal};
    platform::InputEvent quit;
    quit.kind = platform::InputEvent::Kind::quit;
    m.deliver(quit);
  }
}

bool SdlBackend::handle(platform::Machine& m, const SDL_Event& e) {
  platform::InputEvent ev;
  switch (e.type) {
    case SDL_QUIT:
      ev.kind = platform::InputEvent::Kind::quit;
      m.deliver(ev);
      break;
    case SDL_KEYDOWN: {
      if (probe_ != nullptr) probe_->on_key();
      audio_.wake();
      const KeyAction a = map_key_down(e.key);
      swallow_text_ = a.swallow_text;
      if (a.toggle_fullscreen) {
        video_.toggle_fullscreen();
        pacer_.redraw();
      }
      if (a.key) {
        ev.kind = platform::InputEvent::Kind::key;
        ev.key = *a.key;
        m.deliver(ev);
      }
      break;
    }
    case SDL_TEXTINPUT:
      if (swallow_text_) {
        swallow_text_ = false;
        break;
      }
      for (const platform::KeyStroke& k : map_text_input(e.text)) {
        ev.kind = platform::InputEvent::Kind::key;
        ev.key = k;
        m.deliver(ev);
      }
      break;
    case SDL_MOUSEMOTION: {
      if (!video_.is_open()) break;
      const platform::MouseState now = m.mouse.state();
      const common::DriverPoint p =
          relative_ ? relative_motion_.move(common::DriverPoint{now.x, now.y},
                                            e.motion.xrel * video_.pixel_ratio_x(),
                                            e.motion.yrel * video_.pixel_ratio_y(), video_.dest())
                    : common::pointer_to_driver(e.motion.x * video_.pixel_ratio_x(),
                                                e.motion.y * video_.pixel_ratio_y(), video_.dest());
      ev.kind = platform::InputEvent::Kind::mouse_move;
      ev.x = p.x;
      ev.y = p.y;
      m.deliver(ev);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (!video_.is_open()) break;
      if (e.button.button == SDL_BUTTON_LEFT) {
        ev.button = platform::MouseButton::left;
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        ev.button = platform::MouseButton::right;
      } else if (e.button.button == SDL_BUTTON_MIDDLE) {
        ev.button = platform::MouseButton::middle;
      } else {
        break;
      }
      if (!relative_) {
        // The press counts where the pointer is now.
        const common::DriverPoint p = common::pointer_to_driver(
            e.button.x * video_.pixel_ratio_x(), e.button.y * video_.pixel_ratio_y(), video_.dest());
        platform::InputEvent move;
        move.kind = platform::InputEvent::Kind::mouse_move;
        move.x = p.x;
        move.y = p.y;
        m.deliver(move);
      }
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        if (probe_ != nullptr) probe_->on_click();
        audio_.wake();
      }
      ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? platform::InputEvent::Kind::button_down
                                              : platform::InputEvent::Kind::button_up;
      m.deliver(ev);
      if (e.type == SDL_MOUSEBUTTONDOWN) return false;
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      open_pad(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
        pads_.erase(std::remove(pads_.begin(), pads_.end(), pad), pads_.end());
        SDL_GameControllerClose(pad);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERAXISMOTION: {
      std::optional<platform::KeyStroke> key;
      if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        key = map_pad_button(e.cbutton.button, pad_moves());
      } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        key = stick_.move(e.caxis.value, pad_moves());
      }
      if (!key) break;
      if (probe_ != nullptr) probe_->on_key();
      audio_.wake();
      ev.kind = platform::InputEvent::Kind::key;
      ev.key = *key;
      m.deliver(ev);
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          video_.relayout();
          pacer_.redraw();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          video_.redraw();
          pacer_.redraw();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (!cursor_visible_) set_relative(true);
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
      video_.recreate_textures();
      pacer_.start_over();
      break;
    case SDL_RENDER_TARGETS_RESET:
      video_.redraw();
      pacer_.redraw();
      break;
    default:
      break;
  }
  return true;
}

platform::Micros SdlBackend::run_until(platform::Machine& m, platform::Micros now) {
  if (clock_.now() - last_pump_ >= kPumpInterval) pump(m);
  present_if_due(m);
  Waiting waiting(*this, m);
  return pacer_.run_until(waiting, now);
}

platform::Micros SdlBackend::wait_for_input(platform::Machine& m, platform::Micros now) {
  audio_.rest(clock_.now());
  pump(m);
  present_if_due(m);
  const platform::Micros real = clock_.now();
  const platform::Micros due = pacer_.input_wake(frame_wanted(m), real, kLongestWait) - real;
  const int timeout =
      static_cast<int>(std::clamp<platform::Micros>((due + 999) / 1000, 1, kLongestWait / 1000));
  SDL_Event e;
  if (next_event(e, timeout) && handle(m, e)) pump(m);
  present_if_due(m);
  return std::max(now, clock_.now());
}

bool SdlBackend::next_event(SDL_Event& e, int timeout_ms) {
  const int fd = video_.display_fd();
  if (fd < 0) return SDL_WaitEventTimeout(&e, timeout_ms) != 0;
  // On X the wait is on the display's connection itself. SDL's own wait, whenever an event comes in while
  // it waits, sends a wake-up message to the window over a second connection of its own; when the event
  // ends the game and the window is destroyed, the server may take the destroy first and answer the message
  // with an error, which Xlib's default handler turns into exit code 1 at SDL_Quit.
  SDL_PumpEvents();
  if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
  pollfd p{fd, POLLIN, 0};
  poll(&p, 1, timeout_ms);
  SDL_PumpEvents();
  return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

void SdlBackend::wait_for_event(platform::Micros until) {
  const platform::Micros left = until - clock_.now();
  if (left <= 0) return;
  const int fd = video_.display_fd();
  if (fd < 0) {
    SDL_WaitEventTimeout(nullptr, static_cast<int>((left + 999) / 1000));
    return;
  }
  SDL_PumpEvents();
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return;
  // A stop signal ends the wait too (ppoll is never restarted after a handler).
  pollfd p{fd, POLLIN, 0};
  const timespec timeout{static_cast<time_t>(left / 1000000), static_cast<long>(left % 1000000 * 1000)};
  ppoll(&p, 1, &timeout, nullptr);
}

void SdlBackend::speaker(platform::Micros at, std::uint32_t divisor) {
  audio_.change(at, divisor);
  recorder_.change(at, divisor);
}

void SdlBackend::set_relative(bool on) {
  if (window_options_.pointer_in_window) on = false;
  if (!video_.is_open()) {
    relative_ = false;
    return;
  }
  if (on == relative_) return;
  if (on) {
    relative_ = SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
    relative_motion_.reset();
    return;
  }
  SDL_SetRelativeMouseMode(SDL_FALSE);
  relative_ = false;
  if (machine_ != nullptr && (SDL_GetWindowFlags(video_.window()) & SDL_WINDOW_INPUT_FOCUS) != 0) {
    // The arrow shows where the driver's pointer is.
    const platform::MouseState s = machine_->mouse.state();
    const common::Point p = common::driver_to_pointer(common::DriverPoint{s.x, s.y}, video_.dest());
    SDL_WarpMouseInWindow(video_.window(), static_cast<int>(p.x / video_.pixel_ratio_x()),
                          static_cast<int>(p.y / video_.pixel_ratio_y()));
  }
}

void SdlBackend::cursor(bool visible) {
  cursor_visible_ = visible;
  if (!video_.is_open()) return;
  Video::show_cursor(visible);
  set_relative(!visible);
}

platform::TimeOfDay SdlBackend::time_of_day(platform::Micros now) {
  // The game's clock keeps to real time: the time of day is the wall clock's at the start plus the clock's
  // time, which a recording of the session gives back exactly.
  return add_time(start_of_day_, now);
}

platform::TimeOfDay wall_clock() {
  const auto t = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&secs, &local);
  const auto since_second =
      std::chrono::duration_cast<std::chrono::milliseconds>(t - std::chrono::system_clock::from_time_t(secs));
  const int hundredths = std::clamp(static_cast<int>(since_second.count() / 10), 0, 99);
  return platform::TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, hundredths};
}

void SdlBackend::leave_graphics() {
  set_relative(false);
  if (video_.is_open()) {
    SDL_StopTextInput();
    video_.close();
  }
  machine_ = nullptr;
  left_graphics_ = true;
  text_cleared_ = false;
}

void SdlBackend::text_line(int column, int row, std::string_view cp437_text) {
  const std::string line = platform::cp437_to_utf8(cp437_text);
  if (isatty(STDOUT_FILENO) != 0 && left_graphics_) {
    // The text screen as the terminal shows it: cleared once, each line at its place.
    if (!text_cleared_) {
      std::fputs("\x1b[2J", stdout);
      text_cleared_ = true;
    }
    std::fprintf(stdout, "\x1b[%d;%dH%s\n", row, column, line.c_str());
  } else {
    std::fprintf(stdout, "%s\n", line.c_str());
  }
  std::fflush(stdout);
}

int SdlBackend::finish(platform::Micros now, int code) {
  audio_.drain(now, kDrainLimit);
  if (recorder_.is_open()) {
    if (const host::Status failed = recorder_.finish(now)) {
      std::fprintf(stderr, "amoba: %s\n", failed->reason.c_str());
      if (code == host::exit_code::kOk) code = host::exit_code::kOutput;
    }
    code = common::stopped_rendering(recorder_, code);
  }
  shut_down();
  return code;
}

void SdlBackend::open_pad(int device_index) {
  if (SDL_IsGameController(device_index) == SDL_FALSE) return;
  SDL_GameController* pad = SDL_GameControllerOpen(device_index);
  if (pad == nullptr) return;
  // A pad already open (it was there at the start and is announced again) is kept once.
  if (std::find(pads_.begin(), pads_.end(), pad) != pads_.end()) {
    SDL_GameControllerClose(pad);
    return;
  }
  pads_.push_back(pad);
}

void SdlBackend::close_pads() {
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
  pad_subsystem_.reset();
}

void SdlBackend::shut_down() {
  if (probe_ != nullptr && !ended_) probe_->on_end();
  ended_ = true;
  close_pads();
  audio_.close();
  video_.close();
  machine_ = nullptr;
  // SDL_Quit only once the display was found: a probe that found none leaves SDL as it was. A sound device
  // whose server did not answer is left open, and SDL_Quit would wait for it: then only the video is quit.
  if (sdl_) {
    video_subsystem_.reset();
    if (audio_.abandoned()) {
      sdl_.leave();
    } else {
      sdl_.reset();
    }
  }
}

}  // namespace

std::unique_ptr<platform::Backend> make_backend(const backends::common::WindowOptions& window,
                                                const backends::common::SoundOptions& sound,
                                                const Probes& probes, const std::string& title) {
  return std::make_unique<SdlBackend>(window, sound, probes, title);
}

}  // namespace backends::sdl

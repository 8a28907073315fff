// The window program with measuring probes attached, for scripts/bench-window.sh: the same program as amoba
// in a window (the same options, data search and backend), writing two logs the script reads.
//
//   AMOBA_FRAME_LOG  one line as each thing happens, on the system's wall clock in nanoseconds:
//                      start NS | frame NS GENERATION blank|picture | key NS | click NS | end NS
//   AMOBA_PAD_FIFO   a named pipe the script writes commands to, a line each: "attach" plugs in a virtual
//                      game pad (SDL's own, in this process), "start", "a" or "b" presses that button of it
//                      and releases it 1.2 s later; each press adds "pad NS" to the frame log as it is made
//   AMOBA_AUDIO_BUFFER  the sound device's buffer in samples (through PulseAudio, the stream's latency),
//                       instead of the program's own choice
//   AMOBA_AUDIO_VIA     "sdl": through PulseAudio too, SDL's device rather than the program's own stream
//   AMOBA_AUDIO_LOG  written when the run has ended: "rate R buffer B", then for each speaker change
//                      "change real_us T latency_us L" (from the call to the moment its first sample is
//                      handed to the device), then "summary changes N mean_us M max_us X"
//
// Either log is left out when its variable is unset or empty.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/launch.h"
#include "backends/sdl/probes.h"
#include "backends/sdl/sdl_backend.h"

namespace {

using platform::Micros;

std::string env_path(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}

class FrameLog final : public backends::sdl::WindowProbe {
 public:
  explicit FrameLog(const std::string& path) {
    if (!path.empty()) file_ = std::fopen(path.c_str(), "w");
  }
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;
  ~FrameLog() override {
    if (file_ != nullptr) std::fclose(file_);
  }

  bool active() const { return file_ != nullptr; }

  void on_start() override { line("start"); }
  void on_frame(const platform::Screen& s) override {
    const bool blank = std::all_of(s.pixels.begin(), s.pixels.end(),
                                   [&](std::uint8_t p) { return s.palette[p] == platform::Rgb{}; });
    char extra[64];
    std::snprintf(extra, sizeof extra, " %llu %s", static_cast<unsigned long long>(s.generation),
                  blank ? "blank" : "picture");
    line("frame", extra);
  }
  void on_key() override { line("key"); }
  void on_click() override { line("click"); }
  void on_end() override { line("end"); }

  // One line of the log, from whichever thread.
  void line(const char* what, const char* extra = "") {
    if (file_ == nullptr) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    std::fprintf(file_, "%s %lld%s\n", what, static_cast<long long>(ns), extra);
    std::fflush(file_);
  }

 private:
  std::FILE* file_ = nullptr;
  std::mutex mutex_;  // the pad's thread writes lines too
};

// A virtual game pad, driven by the commands of a named pipe on a thread of its own. The window's backend
// opens it as it opens a pad plugged in (SDL hands its events out the same way), so a press reaches the
// game by the way a real pad's does.
void drive_pad(const std::string& fifo, FrameLog& frames) {
  std::ifstream in(fifo);
  SDL_Joystick* pad = nullptr;
  for (std::string command; std::getline(in, command);) {
    if (command == "attach" && pad == nullptr) {
      const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                  SDL_CONTROLLER_BUTTON_MAX, 0);
      if (index >= 0) pad = SDL_JoystickOpen(index);
      continue;
    }
    int button = -1;
    if (command == "start") button = SDL_CONTROLLER_BUTTON_START;
    if (command == "a") button = SDL_CONTROLLER_BUTTON_A;
    if (command == "b") button = SDL_CONTROLLER_BUTTON_B;
    if (pad == nullptr || button < 0) continue;
    frames.line("pad");
    SDL_JoystickSetVirtualButton(pad, button, SDL_PRESSED);
    // SDL gives a virtual pad's state as it is when it looks, and a real pad's events as they came: held
    // longer than the window's longest wait, a press late to be seen is taken late, not lost.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    SDL_JoystickSetVirtualButton(pad, button, SDL_RELEASED);
  }
}

// Keeps the device's buffers and the changes' places during the run (on the device's thread, so only into
// room reserved beforehand, mostly) and works out each change's latency afterwards.
class AudioLog final : public backends::sdl::AudioProbe {
 public:
  explicit AudioLog(std::string path) : path_(std::move(path)) {
    if (path_.empty()) return;
    blocks_.reserve(1 << 16);
    changes_.reserve(1 << 14);
  }

  bool active() const { return !path_.empty(); }

  void on_open(int rate, int buffer_samples) override {
    rate_ = rate;
    buffer_ = buffer_samples;
    opened_ = true;
  }
  void on_buffer(Micros real_us, std::int64_t first_sample) override {
    if (blocks_.size() < kLimit) blocks_.push_back(Block{real_us, first_sample});
  }
  void on_change(Micros real_us, double place) override {
    if (changes_.size() < kLimit) changes_.push_back(Change{real_us, place});
  }

  // Once the backend is gone (its device closed).
  void write() const {
    if (path_.empty() || !opened_) return;
    std::FILE* f = std::fopen(path_.c_str(), "w");
    if (f == nullptr) return;
    std::fprintf(f, "rate %d buffer %d\n", rate_, buffer_);
    // Each change's latency: from the call to the moment its sample is handed over, taking a buffer's
    // samples as handed over one after the other from the moment the device asked for it.
    double sum = 0, worst = 0;
    int count = 0;
    std::size_t b = 0;
    for (const Change& c : changes_) {
      while (b + 1 < blocks_.size() && static_cast<double>(blocks_[b + 1].first) <= c.place) ++b;
      if (b >= blocks_.size() || static_cast<double>(blocks_[b].first) > c.place) continue;
      if (b + 1 >= blocks_.size()) continue;  // not handed over before the end
      const double out = static_cast<double>(blocks_[b].real) +
                         (c.place - static_cast<double>(blocks_[b].first)) * 1e6 / rate_;
      const double latency = out - static_cast<double>(c.real);
      std::fprintf(f, "change real_us %lld latency_us %.0f\n", static_cast<long long>(c.real), latency);
      sum += latency;
      worst = std::max(worst, latency);
      ++count;
    }
    if (count > 0)
      std::fprintf(f, "summary changes %d mean_us %.0f max_us %.0f\n", count, sum / count, worst);
    std::fclose(f);
  }

 private:
  static constexpr std::size_t kLimit = 1 << 20;
  struct Block {
    Micros real;
    std::int64_t first;
  };
  struct Change {
    Micros real;
    double place;
  };

  std::string path_;
  int rate_ = 0;
  int buffer_ = 0;
  bool opened_ = false;
  std::vector<Block> blocks_;
  std::vector<Change> changes_;
};

}  // namespace

int main(int argc, char** argv) {
  FrameLog frames(env_path("AMOBA_FRAME_LOG"));
  AudioLog audio(env_path("AMOBA_AUDIO_LOG"));
  const backends::sdl::Probes probes{frames.active() ? &frames : nullptr, audio.active() ? &audio : nullptr};
  const std::string buffer = env_path("AMOBA_AUDIO_BUFFER");
  const bool via_sdl = env_path("AMOBA_AUDIO_VIA") == "sdl";
  // The pipe's thread waits for its commands until the program ends.
  if (const std::string fifo = env_path("AMOBA_PAD_FIFO"); !fifo.empty() && frames.active()) {
    std::thread(drive_pad, fifo, std::ref(frames)).detach();
  }
  const int code = app::launch(std::vector<std::string>(argv, argv + argc), [&](const app::Options& options) {
    backends::common::SoundOptions sound = options.sound;
    if (!buffer.empty()) sound.buffer_samples = std::atoi(buffer.c_str());
    if (via_sdl) sound.own_stream = false;
    return backends::sdl::make_backend(options.window, sound, probes, options.window_title);
  });
  audio.write();
  return code;
}

// Observers of the window backend at work, attached from outside (the benchmark does, to time start-up, the
// way from a key to the frame showing it, and the sound's latency). The backend calls them at the moments
// they name and does nothing more; without them it does not even look at the clock for their sake.
#pragma once

#include <cstdint>

#include "platform/screen.h"
#include "platform/types.h"

namespace backends::sdl {

// What the window shows and when input comes in. Called on the game's thread.
class WindowProbe {
 public:
  virtual ~WindowProbe() = default;
  // The backend has been made.
  virtual void on_start() {}
  // A frame showing `s` has just been presented.
  virtual void on_frame(const platform::Screen& s) { static_cast<void>(s); }
  // A key went down, or a mouse button, before the game is told of it.
  virtual void on_key() {}
  virtual void on_click() {}
  // The backend shuts down (once, at the end of the run or when it is destroyed).
  virtual void on_end() {}
};

// The sound device's stream and where each speaker change lands on it. Times are the backend's real clock
// (microseconds since it started); places are samples of the device's stream.
class AudioProbe {
 public:
  virtual ~AudioProbe() = default;
  // The device has been opened, at `rate` samples a second in buffers of `buffer_samples`.
  virtual void on_open(int rate, int buffer_samples) {
    static_cast<void>(rate);
    static_cast<void>(buffer_samples);
  }
  // On the device's thread: the device asked at `real_us` for the buffer starting at sample `first_sample`.
  virtual void on_buffer(platform::Micros real_us, std::int64_t first_sample) {
    static_cast<void>(real_us);
    static_cast<void>(first_sample);
  }
  // On the device's thread, while it fills a buffer: a speaker change made at `real_us` takes effect at
  // stream sample `place` (the earliest still open when it came too late for its own).
  virtual void on_change(platform::Micros real_us, double place) {
    static_cast<void>(real_us);
    static_cast<void>(place);
  }
  // On the device's thread: the stream pauses at `real_us`, silent long enough (a PulseAudio stream only).
  virtual void on_pause(platform::Micros real_us) { static_cast<void>(real_us); }
  // On the device's thread: the device has been let go at `real_us`, long silent (it rests).
  virtual void on_rest(platform::Micros real_us) { static_cast<void>(real_us); }
};

// The probes a backend is made with; none by default. They must outlive the backend.
struct Probes {
  WindowProbe* window = nullptr;
  AudioProbe* audio = nullptr;
};

}  // namespace backends::sdl

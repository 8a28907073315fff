// What the window's sound told its probe; the sound's own threads call most of it, so every count is read
// under `mutex`.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "backends/sdl/probes.h"
#include "platform/types.h"

namespace testing_support {

class RecordingAudioProbe final : public backends::sdl::AudioProbe {
 public:
  void on_open(int device_rate, int buffer_samples) override {
    std::lock_guard<std::mutex> lock(mutex);
    ++opens;
    rate = device_rate;
    buffer = buffer_samples;
  }
  void on_buffer(platform::Micros /*real_us*/, std::int64_t first_sample) override {
    std::lock_guard<std::mutex> lock(mutex);
    ++buffers;
    last_first = first_sample;
  }
  void on_change(platform::Micros /*real_us*/, double place) override {
    std::lock_guard<std::mutex> lock(mutex);
    changes.push_back(Change{place, last_first});
  }
  void on_rest(platform::Micros /*real_us*/) override {
    std::lock_guard<std::mutex> lock(mutex);
    ++rests;
  }
  void on_pause(platform::Micros /*real_us*/) override {
    std::lock_guard<std::mutex> lock(mutex);
    ++pauses;
  }

  struct Change {
    double place;
    std::int64_t buffer_before;  // the first sample of the last buffer handed over before it came
  };
  std::mutex mutex;
  int opens = 0;
  int rate = 0;
  int buffer = 0;
  int buffers = 0;
  int pauses = 0;
  int rests = 0;
  std::int64_t last_first = -1;
  std::vector<Change> changes;
};

}  // namespace testing_support

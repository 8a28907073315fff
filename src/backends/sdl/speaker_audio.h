// The speaker through an SDL audio device. The game's speaker changes, stamped with the game's clock, are
// placed on the device's stream a fixed small time after they happen: a change at clock time t sounds at
// stream sample t * rate + offset, where the offset is measured at every buffer the device asks for (the
// device's own pace, tracked so that changes never land in a buffer already handed over).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "backends/sdl/probes.h"
#include "backends/sdl/real_clock.h"
#include "backends/sdl/sdl_handles.h"
#include "platform/speaker_synth.h"
#include "platform/status.h"
#include "platform/window_options.h"

namespace backends::sdl {

class SpeakerAudio {
 public:
  // 256 samples at 48 kHz: 5.3 ms a buffer. Measured through PulseAudio with a null sink (make bench), from
  // a SOUND call to its tone reaching the sink, at worst: 19.7 and 20.7 ms at 256 samples (two runs), 23.6
  // and 25.3 ms at 512, 47 ms at 1024; the server's CPU while a game's tones play: 7.6-7.9 %, 4.1-4.5 % and
  // 2.2 % of a core. A change lands past the buffer being filled and the server holds about one buffer, so
  // the latency is about two buffers and 4 ms: only 256 keeps it under 25 ms with room to spare.
  static constexpr int kRate = 48000;
  static constexpr int kBufferSamples = 256;

  // The probe, when there is one, must outlive this.
  explicit SpeakerAudio(const RealClock& clock, AudioProbe* probe = nullptr) : clock_(clock), probe_(probe) {}
  SpeakerAudio(const SpeakerAudio&) = delete;
  SpeakerAudio& operator=(const SpeakerAudio&) = delete;
  ~SpeakerAudio() { close(); }

  // Opens the default device: nothing on success, otherwise why there is no sound (and nothing is left open).
  platform::Status open(const platform::SoundOptions& options);
  // Whether sound is on (the device may be resting).
  bool is_open() const { return enabled_; }
  // After a long silence the device is closed (checked at real time `real`); a key or click takes it again
  // ahead of the tones it may bring, and a tone takes it in any case.
  void rest(platform::Micros real);
  void wake();

  // From clock time `at` on the speaker is silent (divisor 0) or sounds 1193181 / divisor Hz.
  void change(platform::Micros at, std::uint32_t divisor);

  // Waits (at most `limit`) until what the speaker played up to clock time `now` has been handed to the
  // device and has had time to sound.
  void drain(platform::Micros now, platform::Micros limit);
  void close();

  // The device's figures, for the benchmark's report.
  int rate() const { return rate_; }
  int buffer_samples() const { return buffer_; }

 private:
  struct Pending {
    platform::Micros at;
    platform::Micros real;  // real time of the call, for the probe
    std::uint32_t divisor;
  };

  static void SDLCALL callback(void* self, Uint8* stream, int len);
  platform::Status open_device();
  void ensure_device();
  void fill(std::int16_t* out, std::size_t n);

  const RealClock& clock_;
  AudioProbe* const probe_;
  platform::SoundOptions options_;
  SubsystemHandle subsystem_;        // SDL's audio, initialised while sound is on
  bool enabled_ = false;             // sound is on; the device may be resting
  platform::Micros last_sound_ = 0;  // real time of the last buffer with sound, guarded by mutex_
  int rate_ = kRate;
  int buffer_ = kBufferSamples;
  std::mutex mutex_;
  std::vector<Pending> pending_;                   // guarded by mutex_
  std::unique_ptr<platform::SpeakerSynth> synth_;  // used by the device's thread once open
  bool anchored_ = false;
  double offset_ = 0;               // stream sample = clock time * rate + offset_
  std::int64_t handed_ = 0;         // samples handed to the device, guarded by mutex_
  platform::Micros last_fill_ = 0;  // real time of the last buffer, guarded by mutex_
  // Last, so that it is closed first: the device's thread uses everything above.
  AudioDeviceHandle device_;
};

}  // namespace backends::sdl

// The PC speaker as sound: a square wave of 1193181 / divisor Hz, band-limited, with a short ramp where a
// tone starts or stops, through a filter shaped like a small speaker (or raw). Used by the window's audio
// and by the WAV recorder of any run; it knows nothing of audio devices.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <span>

#include "backends/common/window_options.h"

namespace backends::common {

struct SynthSettings {
  int sample_rate = 48000;
  SpeakerModel model = SpeakerModel::filtered;
  double gain = 1.0;  // the listener's volume, 0..1, on top of the speaker's own level
};

// The listener's volume 0..100 (and the mute switch) as a gain, in steps a listener hears as even: each step
// of the volume is kVolumeStepDb decibels, 100 is full (0 dB), 50 is -15 dB, 1 is -29.7 dB, and 0 is silent.
inline constexpr double kVolumeStepDb = 0.3;
double volume_gain(int volume, bool mute);

class SpeakerSynth {
 public:
  // A band-limited step reaches this many samples to either side of its place: a change at sample t shapes
  // the output from t - kReach on, so it must be known before that sample is rendered.
  static constexpr int kReach = 32;

  explicit SpeakerSynth(const SynthSettings& settings);

  // From output sample `at` on (fractions allowed) the speaker is silent (divisor 0) or sounds
  // 1193181 / divisor Hz. Changes come in time order; one placed before horizon() is moved there.
  void set(double at, std::uint32_t divisor);

  // Renders the next samples of the output.
  void render(std::span<float> out);
  void render(std::span<std::int16_t> out);

  std::int64_t rendered() const { return out_pos_; }
  // The earliest sample at which a change still takes its exact place.
  std::int64_t horizon() const { return out_pos_ + kReach; }
  // No tone sounds or fades, no change waits and the filter has settled: the output is silence.
  bool silent() const;
  int sample_rate() const { return rate_; }

  // The speaker's own level: the peak of a raw square wave, and the gain of the filtered model, chosen so a
  // tone's peaks lie near -12 dBFS.
  static constexpr double kRawLevel = 0.21;
  static constexpr double kFilteredLevel = 0.2;

 private:
  struct Change {
    double at;
    std::uint32_t divisor;
  };
  struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;
    double filter(double x) {
      const double y = b0 * x + z1;
      z1 = b1 * x - a1 * y + z2;
      z2 = b2 * x - a2 * y;
      return y;
    }
  };
  static constexpr std::size_t kRing = 128;  // a power of two above 2 * kReach + 1
  static constexpr int kPhases = 64;         // table steps per sample

  void advance_cursor();  // processes the signal for the sample at the cursor
  void apply(const Change& c);
  void step(double at, double height);
  double band_limited_step(double x) const;  // the step's rise at x samples from its place, 0..1
  float next_sample();

  int rate_;
  SpeakerModel model_;
  double level_;
  double nyquist_divisor_;  // divisors at or below this give a tone at or above half the sample rate

  static constexpr std::size_t kTableSize = 2 * kReach * kPhases + 1;
  std::array<float, kTableSize> step_table_{};
  std::array<double, kRing> corr_{};  // the band-limiting corrections around each step
  std::array<double, kRing> jump_{};  // the plain steps, taken at their first sample
  std::array<double, kRing> env_{};   // the ramp's value for each sample

  std::deque<Change> changes_;
  std::int64_t out_pos_ = 0;      // the next output sample
  std::int64_t cursor_ = kReach;  // the next sample whose signal is still to be worked out
  double last_at_ = 0;

  // The oscillator.
  bool oscillating_ = false;
  double naive_ = 0;        // the plain square wave's value: -1, 0 (stopped) or +1
  double half_period_ = 0;  // in samples
  double next_edge_ = 0;
  // The ramp.
  double envelope_ = 0;
  double target_ = 0;
  double ramp_step_;
  // The output.
  double plain_ = 0;  // the running sum of the plain steps
  Biquad high_pass_, low_pass_;
};

}  // namespace backends::common

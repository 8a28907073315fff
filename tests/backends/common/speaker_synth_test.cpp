#include "backends/common/speaker_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/types.h"
#include "support/case_name.h"

namespace {

using backends::common::SpeakerModel;
using backends::common::SpeakerSynth;
using backends::common::SynthSettings;

constexpr int kRate = 48000;

std::uint32_t divisor_for(double hz) {
  return static_cast<std::uint32_t>(platform::kTimerHz / hz);
}
double hz_of(std::uint32_t divisor) {
  return static_cast<double>(platform::kTimerHz) / divisor;
}

std::vector<float> render(SpeakerSynth& s, std::size_t n) {
  std::vector<float> out(n);
  s.render(out);
  return out;
}

// A tone from silence that starts at `start` (samples) and lasts `length` samples, in a buffer of `total`.
std::vector<float> tone(SpeakerModel model, std::uint32_t divisor, double start, double length,
                        std::size_t total) {
  SpeakerSynth s(SynthSettings{kRate, model, 1.0});
  s.set(start, divisor);
  if (length > 0) s.set(start + length, 0);
  return render(s, total);
}

// The frequency from the rising zero crossings (interpolated) from sample `from` on. Crossings are counted
// with hysteresis, so the small ripple of a filtered wave is not taken for one.
double measured_hz(const std::vector<float>& y, std::size_t from) {
  float peak = 0;
  for (std::size_t i = from; i < y.size(); ++i) peak = std::max(peak, std::abs(y[i]));
  const float low = -0.2f * peak;
  bool armed = false;
  double first = -1, last = -1;
  int count = 0;
  for (std::size_t i = from + 1; i < y.size(); ++i) {
    if (y[i] < low) armed = true;
    if (armed && y[i - 1] < 0 && y[i] >= 0) {
      const double at = static_cast<double>(i - 1) + y[i - 1] / (y[i - 1] - y[i]);
      if (first < 0) first = at;
      last = at;
      ++count;
      armed = false;
    }
  }
  if (count < 2) return 0;
  return (count - 1) * kRate / (last - first);
}

// The amplitude of the component at `hz` (Goertzel), over the samples from `from` on.
double amplitude_at(const std::vector<float>& y, std::size_t from, double hz) {
  const double w = 2 * std::numbers::pi * hz / kRate;
  double re = 0, im = 0;
  const std::size_t n = y.size() - from;
  for (std::size_t i = 0; i < n; ++i) {
    // A Hann window keeps the strong components from leaking into the weak.
    const double win =
        0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
    re += win * y[from + i] * std::cos(w * static_cast<double>(i));
    im += win * y[from + i] * std::sin(w * static_cast<double>(i));
  }
  return 4 * std::hypot(re, im) / static_cast<double>(n);
}

float peak_of(const std::vector<float>& y, std::size_t from = 0) {
  float p = 0;
  for (std::size_t i = from; i < y.size(); ++i) p = std::max(p, std::abs(y[i]));
  return p;
}

struct ToneCase {
  const char* name;  // the test's name
  SpeakerModel model;
  double hz;
};

class ToneFrequency : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ToneFrequency, IsTheTimersRateOverTheDivisor) {
  const ToneCase& c = GetParam();
  const std::uint32_t d = divisor_for(c.hz);
  // Long enough for a hundred periods of the lowest tone.
  const std::size_t total = static_cast<std::size_t>(std::max(1.0, 100 / c.hz) * kRate) + kRate / 10;
  const auto y = tone(c.model, d, 100, 0, total);
  EXPECT_NEAR(measured_hz(y, kRate / 20), hz_of(d), 0.005 * hz_of(d)) << "divisor " << d;
}

INSTANTIATE_TEST_SUITE_P(RawAndFiltered, ToneFrequency,
                         ::testing::Values(ToneCase{"Raw19Hz", SpeakerModel::raw, 19},
                                           ToneCase{"Raw20Hz", SpeakerModel::raw, 20},
                                           ToneCase{"Raw440Hz", SpeakerModel::raw, 440},
                                           ToneCase{"Raw2550Hz", SpeakerModel::raw, 2550},
                                           ToneCase{"Raw4092Hz", SpeakerModel::raw, 4092},
                                           ToneCase{"Raw15000Hz", SpeakerModel::raw, 15000},
                                           ToneCase{"Filtered440Hz", SpeakerModel::filtered, 440},
                                           ToneCase{"Filtered1000Hz", SpeakerModel::filtered, 1000},
                                           ToneCase{"Filtered2550Hz", SpeakerModel::filtered, 2550},
                                           ToneCase{"Filtered4092Hz", SpeakerModel::filtered, 4092}),
                         testing_support::CaseName());

TEST(SpeakerSynth, GlideTopValuesAreSilent) {
  // The draw's glide ends on 65535..61445 Hz: divisors 18 and 19, far above half the sample rate.
  for (const SpeakerModel model : {SpeakerModel::raw, SpeakerModel::filtered}) {
    for (const std::uint32_t d : {18u, 19u}) {
      const auto y = tone(model, d, 100, 0, kRate / 4);
      EXPECT_EQ(peak_of(y), 0.0f) << "divisor " << d;
    }
  }
}

TEST(SpeakerSynth, ToneIntoTheGlideTopFadesToSilence) {
  SpeakerSynth s(SynthSettings{kRate, SpeakerModel::raw, 1.0});
  s.set(100, divisor_for(1000));
  s.set(4900, 18);
  const auto y = render(s, kRate / 4);
  EXPECT_GT(peak_of(std::vector<float>(y.begin(), y.begin() + 4800)), 0.2f);
  // A millisecond of fade and the step's reach later nothing sounds.
  EXPECT_EQ(peak_of(y, 4900 + kRate / 1000 + 2 * SpeakerSynth::kReach), 0.0f);
}

TEST(SpeakerSynth, HighToneHasNoAliases) {
  // A plain 15 kHz square wave's harmonics above half the sample rate would fold back: the third (45 kHz)
  // to 3 kHz, the fifth (75 kHz) to 21 kHz, the seventh (105 kHz) to 9 kHz.
  const std::uint32_t d = divisor_for(15000);
  const double f = hz_of(d);
  const auto y = tone(SpeakerModel::raw, d, 100, 0, kRate / 2);
  const double fundamental = amplitude_at(y, 1000, f);
  EXPECT_GT(fundamental, 0.2);
  for (const double alias : {3 * f - kRate, 2 * kRate - 5 * f, 7 * f - 2 * kRate}) {
    EXPECT_LT(amplitude_at(y, 1000, std::abs(alias)), fundamental * 1e-3) << "alias at " << std::abs(alias);
  }
}

// The on-time of a tone from the half-height points of its fade-in and fade-out, in samples.
struct OnTime {
  double start = -1;
  double end = -1;
};

OnTime on_time(const std::vector<float>& y, float level) {
  OnTime t;
  for (std::size_t i = 0; i < y.size(); ++i) {
    if (std::abs(y[i]) >= level / 2) {
      if (t.start < 0) t.start = static_cast<double>(i);
      t.end = static_cast<double>(i);
    }
  }
  return t;
}

TEST(SpeakerSynth, TwoMillisecondToneLastsTwoMilliseconds) {
  // 125 Hz: its half period (4 ms) spans both fades, so they are seen on a flat part of the wave.
  const double start = 4800.25;
  const double length = 2 * kRate / 1000.0;
  const auto y = tone(SpeakerModel::raw, divisor_for(125), start, length, kRate / 5);
  const OnTime t = on_time(y, static_cast<float>(SpeakerSynth::kRawLevel));
  const double tenth_ms = kRate / 10000.0;
  EXPECT_NEAR(t.end - t.start, length, tenth_ms);
  // Half the fade in after its place.
  EXPECT_NEAR(t.start, start + kRate / 2000.0, tenth_ms);
}

TEST(SpeakerSynth, ToneStartsAndStopsWithoutAClick) {
  for (const SpeakerModel model : {SpeakerModel::raw, SpeakerModel::filtered}) {
    // The fades fall between the wave's own edges (every 240 and 160 samples from the start).
    for (const double hz : {100.0, 150.0}) {
      const double start = 1000;
      const double length = 4900;
      const auto y = tone(model, divisor_for(hz), start, length, 12000);
      const float level = peak_of(y);
      // Around the start and the stop no sample differs from the one before by more than a small part of the
      // tone's peak (a bare step would jump by all of it).
      for (const double at : {start, start + length}) {
        float jump = 0;
        for (auto i = static_cast<std::size_t>(at) - 50; i < static_cast<std::size_t>(at) + 50; ++i) {
          jump = std::max(jump, std::abs(y[i + 1] - y[i]));
        }
        EXPECT_LT(jump, 0.06f * level) << "at " << at << ", " << hz << " Hz";
      }
    }
  }
}

TEST(SpeakerSynth, FilterShapesLikeASmallSpeaker) {
  const auto raw_low = tone(SpeakerModel::raw, divisor_for(50), 100, 0, kRate);
  const auto filtered_low = tone(SpeakerModel::filtered, divisor_for(50), 100, 0, kRate);
  const auto raw_high = tone(SpeakerModel::raw, divisor_for(10000), 100, 0, kRate / 4);
  const auto filtered_high = tone(SpeakerModel::filtered, divisor_for(10000), 100, 0, kRate / 4);
  const double f_low = hz_of(divisor_for(50));
  const double f_high = hz_of(divisor_for(10000));
  // Relative to the same tone raw, scaled to the same level: the 50 Hz fundamental falls by the high-pass,
  // the 10 kHz one by the low-pass.
  const double scale = SpeakerSynth::kRawLevel / SpeakerSynth::kFilteredLevel;
  EXPECT_LT(scale * amplitude_at(filtered_low, kRate / 10, f_low),
            0.25 * amplitude_at(raw_low, kRate / 10, f_low));
  EXPECT_LT(scale * amplitude_at(filtered_high, 2000, f_high), 0.4 * amplitude_at(raw_high, 2000, f_high));
}

TEST(SpeakerSynth, PeaksNearMinusTwelveDecibelsAndNeverClip) {
  for (const SpeakerModel model : {SpeakerModel::raw, SpeakerModel::filtered}) {
    const auto mid = tone(model, divisor_for(1000), 100, 0, kRate / 2);
    const double db = 20 * std::log10(peak_of(mid, kRate / 10));
    EXPECT_NEAR(db, -12.0, 1.0);
    for (const double hz : {19.0, 40.0, 120.0, 440.0, 2550.0, 4092.0, 8000.0, 20000.0}) {
      EXPECT_LT(peak_of(tone(model, divisor_for(hz), 100, 0, kRate / 2)), 0.5f) << hz << " Hz";
    }
  }
}

TEST(SpeakerSynth, VolumeStepsAreEvenInDecibelsAndMuteSilences) {
  struct Case {
    int volume;
    double db;
  };
  for (const Case c :
       {Case{100, 0.0}, Case{99, -0.3}, Case{90, -3.0}, Case{50, -15.0}, Case{10, -27.0}, Case{1, -29.7}}) {
    EXPECT_NEAR(20 * std::log10(backends::common::volume_gain(c.volume, false)), c.db, 1e-9) << c.volume;
  }
  // Each step is the same ratio of loudness, wherever it is on the scale.
  for (int v = 2; v <= 100; ++v) {
    EXPECT_NEAR(backends::common::volume_gain(v, false) / backends::common::volume_gain(v - 1, false),
                std::pow(10.0, backends::common::kVolumeStepDb / 20), 1e-12)
        << v;
  }
  EXPECT_DOUBLE_EQ(backends::common::volume_gain(0, false), 0.0);
  EXPECT_DOUBLE_EQ(backends::common::volume_gain(-5, false), 0.0);
  EXPECT_DOUBLE_EQ(backends::common::volume_gain(250, false), 1.0);
  EXPECT_DOUBLE_EQ(backends::common::volume_gain(100, true), 0.0);
  EXPECT_DOUBLE_EQ(backends::common::volume_gain(backends::common::kDefaultVolume, false), 1.0);
  SpeakerSynth loud(SynthSettings{kRate, SpeakerModel::raw, 1.0});
  SpeakerSynth quiet(SynthSettings{kRate, SpeakerModel::raw, backends::common::volume_gain(50, false)});
  loud.set(100, divisor_for(1000));
  quiet.set(100, divisor_for(1000));
  EXPECT_NEAR(peak_of(render(quiet, 9600)), std::pow(10.0, -15.0 / 20) * peak_of(render(loud, 9600)), 1e-4);
}

TEST(SpeakerSynth, LateChangeTakesTheEarliestOpenSample) {
  SpeakerSynth s(SynthSettings{kRate, SpeakerModel::raw, 1.0});
  render(s, 1000);
  EXPECT_EQ(s.horizon(), 1000 + SpeakerSynth::kReach);
  s.set(10, divisor_for(500));  // already past
  const auto y = render(s, 2000);
  const OnTime t = on_time(y, static_cast<float>(SpeakerSynth::kRawLevel));
  EXPECT_NEAR(t.start, SpeakerSynth::kReach + kRate / 2000.0, 2);
}

}  // namespace

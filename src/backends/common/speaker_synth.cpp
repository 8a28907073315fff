/*
 * Renders a square wave from band-limited steps, which keeps its edges from aliasing. set() queues
 * changes of divisor; next_sample() keeps a cursor kReach samples ahead of the output, where
 * advance_cursor() takes changes and wave edges in time order and writes them to rings indexed by
 * sample number. The lead is needed because a step's smoothing begins up to kReach samples early.
 * An output sample is the running sum of jumps plus a correction, times the fade's envelope, then
 * filtered if the model asks for it.
 */
#include "backends/common/speaker_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/types.h"

namespace backends::common {
namespace {

constexpr double kPi = std::numbers::pi;
// The band limit: the kernel passes up to about 18 kHz at 48 kHz and stops from about 22 kHz.
constexpr double kCutoff = 0.42;  // of the sample rate
constexpr double kKaiserBeta = 9.0;
// A tone fades in and out over a millisecond, so starting or stopping one makes no click.
constexpr double kRampSeconds = 0.001;
// The small speaker's shape: a high-pass near 120 Hz and a low-pass near 5 kHz.
constexpr double kHighPassHz = 120.0;
constexpr double kLowPassHz = 5000.0;
constexpr double kButterworthQ = 0.7071067811865476;

// Sums the power series of the Bessel function I0, each term the last times (x / 2k) squared: for
// x = 2 the sum runs 1, 2, 2.25, 2.278.
double bessel_i0(double x) {
  double sum = 1.0;
  double term = 1.0;
  for (int k = 1; k < 50; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
    if (term < 1e-12 * sum) break;
  }
  return sum;
}

// The windowed-sinc low-pass kernel at x samples from its centre, zero beyond `reach`.
double kernel(double x, double reach) {
  if (std::abs(x) >= reach) return 0.0;
  const double arg = 2.0 * kCutoff * x;
  const double sinc = std::abs(arg) < 1e-12 ? 1.0 : std::sin(kPi * arg) / (kPi * arg);
  const double r = x / reach;
  const double window = bessel_i0(kKaiserBeta * std::sqrt(1.0 - r * r)) / bessel_i0(kKaiserBeta);
  return 2.0 * kCutoff * sinc * window;
}

}  // namespace

// Volume 100 gives a gain of 1, and each step below takes off kVolumeStepDb decibels. Zero and
// mute are answered apart, as the formula never reaches 0.
double volume_gain(int volume, bool mute) {
  if (mute || volume <= 0) return 0.0;
  const double db = (std::min(volume, 100) - 100) * kVolumeStepDb;
  return std::pow(10.0, db / 20.0);
}

// At 48000 Hz and a timer of 1193181 Hz the divisor limit is about 49.7, so 49 is silent and 50
// sounds; the fade takes 48 samples. At very low rates it still lasts one sample.
SpeakerSynth::SpeakerSynth(const SynthSettings& settings)
    : rate_(settings.sample_rate),
      model_(settings.model),
      level_((settings.model == SpeakerModel::raw ? kRawLevel : kFilteredLevel) * settings.gain),
      nyquist_divisor_(2.0 * platform::kTimerHz / settings.sample_rate),
      ramp_step_(1.0 / std::max(1.0, kRampSeconds * settings.sample_rate)) {
  // The band-limited step: the kernel's running integral, sampled kPhases times a sample.
  constexpr int kSub = 8;
  const double reach = kReach;
  const double dx = 1.0 / kPhases;
  double sum = 0.0;
  step_table_[0] = 0.0f;
  std::array<double, kTableSize> integral{};
  for (std::size_t j = 1; j < step_table_.size(); ++j) {
    const double x0 = -reach + static_cast<double>(j - 1) * dx;
    // Simpson's rule over kSub pieces of the table's step.
    const double h = dx / kSub;
    double s = kernel(x0, reach) + kernel(x0 + dx, reach);
    for (int k = 1; k < kSub; ++k) s += (k % 2 == 1 ? 4.0 : 2.0) * kernel(x0 + k * h, reach);
    sum += s * h / 3.0;
    integral[j] = sum;
  }
  // Dividing by the whole integral makes the last entry exactly 1, so a step joins the constant 1
  // beyond kReach without a jump.
  for (std::size_t j = 0; j < step_table_.size(); ++j) step_table_[j] = static_cast<float>(integral[j] / sum);

  const auto design = [this](double hz, bool high) {
    Biquad b;
    const double w0 = 2.0 * kPi * hz / rate_;
    const double cw = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * kButterworthQ);
    const double a0 = 1.0 + alpha;
    const double edge = high ? (1.0 + cw) / 2.0 : (1.0 - cw) / 2.0;
    b.b0 = edge / a0;
    b.b1 = (high ? -2.0 * edge : 2.0 * edge) / a0;
    b.b2 = edge / a0;
    b.a1 = -2.0 * cw / a0;
    b.a2 = (1.0 - alpha) / a0;
    return b;
  };
  high_pass_ = design(kHighPassHz, true);
  low_pass_ = design(std::min(kLowPassHz, 0.45 * rate_), false);
}

double SpeakerSynth::band_limited_step(double x) const {
  if (x <= -kReach) return 0.0;
  if (x >= kReach) return 1.0;
  const double u = (x + kReach) * kPhases;
  const auto j = static_cast<std::size_t>(u);
  const double f = u - static_cast<double>(j);
  const double a = step_table_[j];
  const double b = step_table_[std::min(j + 1, step_table_.size() - 1)];
  return a + (b - a) * f;
}

void SpeakerSynth::set(double at, std::uint32_t divisor) {
  // A change that comes too late is moved up to horizon(), and none goes before the one queued
  // last, so the queue stays in time order and only its front needs looking at.
  at = std::max({at, static_cast<double>(horizon()), last_at_});
  last_at_ = at;
  changes_.push_back(Change{at, divisor});
}

// Splits a step in two: jump_ holds the plain step, at the first sample not before it, and corr_
// the difference to the smooth one, zero beyond kReach. For at = 10.3 the jump is at sample 11,
// and sample 10 gets only a correction. The mask stands for a modulo, so kRing must be a power of
// two.
void SpeakerSynth::step(double at, double height) {
  const auto first = static_cast<std::int64_t>(std::ceil(at - kReach));
  const auto last = static_cast<std::int64_t>(std::floor(at + kReach));
  for (std::int64_t k = first; k <= last; ++k) {
    const double x = static_cast<double>(k) - at;
    const double plain = x >= 0.0 ? 1.0 : 0.0;
    corr_[static_cast<std::size_t>(k) & (kRing - 1)] += height * (band_limited_step(x) - plain);
  }
  jump_[static_cast<std::size_t>(std::ceil(at)) & (kRing - 1)] += height;
}

void SpeakerSynth::apply(const Change& c) {
  const bool audible = c.divisor != 0 && static_cast<double>(c.divisor) > nyquist_divisor_;
  if (!audible) {
    // Silence, or a tone above half the sample rate, which band-limited is silence too: fade out the tone
    // that sounds.
    target_ = 0.0;
    return;
  }
  const double half = static_cast<double>(c.divisor) * rate_ / (2.0 * platform::kTimerHz);
  if (oscillating_) {
    // The wave goes on from where it is, at the new pace.
    const double left = (next_edge_ - c.at) / half_period_;
    // With 30 of 100 samples to go, left is 0.3; at a new half-period of 50 the next edge comes 15
    // samples on, so the phase does not jump.
    next_edge_ = c.at + left * half;
  } else {
    oscillating_ = true;
    step(c.at, 1.0);
    naive_ = 1.0;
    next_edge_ = c.at + half;
  }
  half_period_ = half;
  target_ = 1.0;
}

void SpeakerSynth::advance_cursor() {
  const auto end = static_cast<double>(cursor_ + 1);
  for (;;) {
    const bool change_due = !changes_.empty() && changes_.front().at < end;
    const bool edge_due = oscillating_ && next_edge_ < end;
    if (!change_due && !edge_due) break;
    // The earlier event goes first, and a change wins a tie, so that the edge is followed by a
    // half-period of the new length.
    if (change_due && (!edge_due || changes_.front().at <= next_edge_)) {
      apply(changes_.front());
      changes_.pop_front();
    } else {
      step(next_edge_, -2.0 * naive_);
      naive_ = -naive_;
      next_edge_ += half_period_;
    }
  }
  // min and max land exactly on the target, which the comparisons with 0.0 here and in silent()
  // rely on.
  if (envelope_ < target_) {
    envelope_ = std::min(target_, envelope_ + ramp_step_);
  } else if (envelope_ > target_) {
    envelope_ = std::max(target_, envelope_ - ramp_step_);
  }
  if (oscillating_ && envelope_ == 0.0 && target_ == 0.0) {
    // Faded out: the wave stops.
    step(static_cast<double>(cursor_), -naive_);
    naive_ = 0.0;
    oscillating_ = false;
  }
  env_[static_cast<std::size_t>(cursor_) & (kRing - 1)] = envelope_;
  ++cursor_;
}

float SpeakerSynth::next_sample() {
  while (cursor_ <= out_pos_ + kReach) advance_cursor();
  const std::size_t slot = static_cast<std::size_t>(out_pos_) & (kRing - 1);
  plain_ += jump_[slot];
  double y = (plain_ + corr_[slot]) * env_[slot];
  jump_[slot] = 0.0;
  corr_[slot] = 0.0;
  env_[slot] = 0.0;
  if (model_ == SpeakerModel::filtered) y = low_pass_.filter(high_pass_.filter(y));
  ++out_pos_;
  return static_cast<float>(y * level_);
}

bool SpeakerSynth::silent() const {
  if (oscillating_ || envelope_ != 0.0 || !changes_.empty()) return false;
  if (plain_ != 0.0) return false;
  for (std::size_t i = 0; i < kRing; ++i) {
    if (corr_[i] != 0.0 || jump_[i] != 0.0 || env_[i] != 0.0) return false;
  }
  // The filters' ringing only approaches zero, so a small remainder counts as settled.
  constexpr double kSettled = 1e-9;
  for (const Biquad* b : {&high_pass_, &low_pass_}) {
    if (std::abs(b->z1) > kSettled || std::abs(b->z2) > kSettled) return false;
  }
  return true;
}

void SpeakerSynth::render(std::span<float> out) {
  // silent() may scan the whole ring, so it is asked once per chunk and not for each sample.
  constexpr std::size_t kChunk = 32;
  std::size_t i = 0;
  while (i < out.size()) {
    if (silent()) {
      // Nothing sounds: skip the work, keeping the cursor its reach ahead of the output.
      high_pass_.z1 = high_pass_.z2 = low_pass_.z1 = low_pass_.z2 = 0.0;
      std::fill(out.begin() + static_cast<std::ptrdiff_t>(i), out.end(), 0.0f);
      out_pos_ += static_cast<std::int64_t>(out.size() - i);
      // The same lead next_sample() leaves behind. Skipping ahead loses nothing, as silent() has
      // found no change queued and no wave running.
      cursor_ = out_pos_ + kReach;
      return;
    }
    const std::size_t end = std::min(out.size(), i + kChunk);
    while (i < end) out[i++] = next_sample();
  }
}

void SpeakerSynth::render(std::span<std::int16_t> out) {
  std::array<float, 256> buf{};
  std::size_t done = 0;
  while (done < out.size()) {
    const std::size_t n = std::min(buf.size(), out.size() - done);
    render(std::span<float>(buf.data(), n));
    for (std::size_t i = 0; i < n; ++i) {
      // Clipped before the cast: 1.2 would be about 39320 and becomes 32767.
      const double v = std::clamp(static_cast<double>(buf[i]) * 32767.0, -32768.0, 32767.0);
      out[done + i] = static_cast<std::int16_t>(std::lround(v));
    }
    done += n;
  }
}

}  // namespace backends::common

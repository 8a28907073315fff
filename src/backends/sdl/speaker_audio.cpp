#include "backends/sdl/speaker_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>

namespace backends::sdl {
namespace {

// Room between a change's place and the buffer the device is filling: the game's clock may lag real time by a
// few milliseconds (a frame being drawn), and such a change must still take its exact place.
constexpr double kMarginSeconds = 0.003;
// The device's pace against real time is tracked by the earliest of its requests; the estimate slides back by
// this much a buffer, so a device slower than the system's clock is followed too.
constexpr double kSlideSamples = 0.25;
// A device that stalled (or lost its buffers) is taken afresh.
constexpr double kStallSeconds = 0.010;
// After this long without a sound the device is closed.
constexpr platform::Micros kRestAfter = 5000000;

}  // namespace

platform::Status SpeakerAudio::open(const platform::SoundOptions& options) {
  close();
  options_ = options;
  if (platform::Status no_audio = subsystem_.init(SDL_INIT_AUDIO)) return no_audio;
  platform::Status no_device = open_device();
  if (no_device) close();
  return no_device;
}

platform::Status SpeakerAudio::open_device() {
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = static_cast<Uint16>(options_.buffer_samples > 0 ? options_.buffer_samples : kBufferSamples);
  want.callback = &SpeakerAudio::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID id =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (id == 0) {
    const std::string reason = SDL_GetError();
    return platform::failure(reason.empty() ? std::string("no audio device") : reason);
  }
  AudioDeviceHandle device(id);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!synth_ || have.freq != rate_) {
      synth_ = std::make_unique<platform::SpeakerSynth>(platform::SynthSettings{
          have.freq, options_.model, platform::volume_gain(options_.volume, options_.mute)});
    }
    rate_ = have.freq;
    buffer_ = have.samples;
    anchored_ = false;
    last_sound_ = clock_.now();
  }
  device_ = std::move(device);
  enabled_ = true;
  if (probe_ != nullptr) probe_->on_open(rate_, buffer_);
  SDL_PauseAudioDevice(device_.get(), 0);
  return std::nullopt;
}

void SpeakerAudio::ensure_device() {
  if (device_ || !enabled_) return;
  if (const platform::Status failed = open_device()) {
    // The device went away while it was closed: the game plays on silent.
    std::fprintf(stderr, "amoba: no sound from here on: %s\n", failed->reason.c_str());
    enabled_ = false;
  }
}

void SpeakerAudio::wake() {
  ensure_device();
}

void SpeakerAudio::rest(platform::Micros real) {
  if (!device_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!pending_.empty() || real - last_sound_ < kRestAfter) return;
  }
  // Long silent: the device is let go, so neither this program nor the sound server wakes for it; the next
  // key, click or tone takes it again.
  device_.reset();
}

void SpeakerAudio::change(platform::Micros at, std::uint32_t divisor) {
  if (!enabled_) return;
  ensure_device();
  const platform::Micros real = probe_ != nullptr ? clock_.now() : 0;
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back(Pending{at, real, divisor});
}

void SDLCALL SpeakerAudio::callback(void* self, Uint8* stream, int len) {
  auto* audio = static_cast<SpeakerAudio*>(self);
  audio->fill(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(len) / sizeof(std::int16_t));
}

void SpeakerAudio::fill(std::int16_t* out, std::size_t n) {
  const platform::Micros now = clock_.now();
  std::lock_guard<std::mutex> lock(mutex_);
  const std::int64_t first = synth_->rendered();
  // The stream sample that a change made just now should take: past this buffer and the step's reach, with
  // the margin.
  const double measured = static_cast<double>(first) + static_cast<double>(n) +
                          platform::SpeakerSynth::kReach + kMarginSeconds * rate_ -
                          static_cast<double>(now) * rate_ / 1e6;
  if (!anchored_ || measured < offset_ - kStallSeconds * rate_) {
    offset_ = measured;
    anchored_ = true;
  } else {
    offset_ = std::max(measured, offset_ - kSlideSamples);
  }
  for (const Pending& p : pending_) {
    const double place = static_cast<double>(p.at) * rate_ / 1e6 + offset_;
    // A change too late for its place takes the earliest one still open; the probe learns where it went.
    if (probe_ != nullptr) probe_->on_change(p.real, std::max(place, static_cast<double>(synth_->horizon())));
    synth_->set(place, p.divisor);
  }
  if (!pending_.empty() || !synth_->silent()) last_sound_ = now;
  pending_.clear();
  synth_->render(std::span<std::int16_t>(out, n));
  if (probe_ != nullptr) probe_->on_buffer(now, first);
  handed_ = first + static_cast<std::int64_t>(n);
  last_fill_ = now;
}

void SpeakerAudio::drain(platform::Micros now, platform::Micros limit) {
  if (!device_) return;
  const platform::Micros deadline = clock_.now() + limit;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (anchored_ && pending_.empty()) {
        // The last change's fade, the step's reach and one more buffer for the device to play it.
        const double end = static_cast<double>(now) * rate_ / 1e6 + offset_ + rate_ / 1000.0 +
                           platform::SpeakerSynth::kReach + buffer_;
        if (static_cast<double>(handed_) >= end && synth_->silent()) return;
        if (static_cast<double>(handed_) >= end + rate_ / 10.0) return;  // a tone still sounds: enough of it
      }
    }
    if (clock_.now() >= deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void SpeakerAudio::close() {
  // The device first: its thread uses the synthesizer and the queue until it is closed.
  device_.reset();
  enabled_ = false;
  subsystem_.reset();
  synth_.reset();
  pending_.clear();
}

}  // namespace backends::sdl

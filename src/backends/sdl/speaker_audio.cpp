#include "backends/sdl/speaker_audio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "backends/sdl/quiet_libraries.h"

namespace backends::sdl {
namespace {

// After this long without a sound, and as long since it was last asked for, the device is closed: one just
// asked for (at the start, or again by a key) is kept that long whether it sounded or not, so that a server
// that does not answer is told of before the device rests.
constexpr platform::Micros kRestAfter = 5000000;
// The first opening is waited for this long, so that a device that fails says so before the game starts;
// a server slower than that is not waited for.
constexpr auto kFirstAnswer = std::chrono::milliseconds(500);
// A server that has not answered a request to open for this long is said to be silent, once.
constexpr platform::Micros kNoAnswer = 3000000;
// At the end the device's closing is waited for this long at most.
constexpr auto kCloseWait = std::chrono::milliseconds(1000);
// The PulseAudio stream pauses after this long without a sound (far shorter than the device's rest, and
// resumed by a key, a click or a tone).
constexpr platform::Micros kPauseAfter = 150000;
// A stream lost with its server is asked for again this often while sound is wanted, so that a server that
// comes back serves within a second.
constexpr platform::Micros kRetryEvery = 500000;

}  // namespace

SpeakerAudio::SpeakerAudio(const common::RealClock& clock, AudioProbe* probe)
    : clock_(clock), probe_(probe) {}

host::Status SpeakerAudio::open(const backends::common::SoundOptions& options) {
  close();
  abandoned_ = false;
  told_no_answer_ = false;
  // Before the device's thread: libpulse's messages would reach the terminal.
  silence_pulse_messages();
  shared_ = std::make_shared<Shared>(clock_, probe_);
  shared_->options = options;
  thread_ = SDL_CreateThread(device_thread, "amoba sound", new std::shared_ptr<Shared>(shared_));
  if (thread_ == nullptr) {
    const std::string reason = SDL_GetError();
    shared_.reset();
    return host::failure("no thread for the sound: " + reason);
  }
  enabled_ = true;
  want(true);
  std::unique_lock<std::mutex> lock(shared_->control);
  shared_->changed.wait_for(lock, kFirstAnswer, [this] { return shared_->answered; });
  if (shared_->answered && shared_->failed) {
    const std::string reason = shared_->reason;
    lock.unlock();
    close();
    return host::failure(reason);
  }
  return std::nullopt;
}

void SpeakerAudio::want(bool open) {
  if (!shared_) return;
  if (open && !wanted_) asked_at_ = clock_.now();
  wanted_ = open;
  {
    std::lock_guard<std::mutex> lock(shared_->control);
    if (shared_->want_open == open) return;
    shared_->want_open = open;
    if (open) shared_->answered = false;
  }
  shared_->changed.notify_all();
}

void SpeakerAudio::check_answer() {
  if (!shared_ || !wanted_ || told_no_answer_) return;
  bool answered = false;
  bool failed = false;
  {
    std::lock_guard<std::mutex> lock(shared_->control);
    answered = shared_->answered;
    failed = shared_->failed;
  }
  if (failed) {
    // The device failed after the first wait (a slow answer, or a device gone while it rested): the game
    // plays on silent, and says so as an opening that fails at once does.
    enabled_ = false;
    std::string reason;
    {
      std::lock_guard<std::mutex> lock(shared_->control);
      reason = shared_->reason;
    }
    tell_no_sound(reason);
    return;
  }
  if (!answered && clock_.now() - asked_at_ > kNoAnswer) {
    told_no_answer_ = true;
    std::fprintf(stderr, "amoba: the sound server does not answer; the game plays on silent until it does\n");
  }
}

int SDLCALL SpeakerAudio::device_thread(void* data) {
  const std::unique_ptr<std::shared_ptr<Shared>> shared(static_cast<std::shared_ptr<Shared>*>(data));
  device_loop(**shared);
  return 0;
}

void SpeakerAudio::tell_no_sound(const std::string& reason) {
  std::fprintf(stderr, "amoba: no sound, the game plays on silent: %s\n", reason.c_str());
}

void SpeakerAudio::device_loop(Shared& s) {
  std::unique_lock<std::mutex> lock(s.control);
  const auto to_open = [&s] { return s.want_open && !s.has_device() && !s.failed; };
  const auto ready = [&] {
    return s.quit || (to_open() && (!s.retrying || s.clock->now() >= s.retry_at)) ||
           (!s.want_open && (s.has_device() || s.lost_unrested)) || (s.uncork && s.pulse != nullptr) ||
           (s.stream_lost && s.pulse != nullptr);
  };
  for (;;) {
    while (!ready()) {
      if (to_open() && s.retrying) {
        // Asleep until the next attempt is due (or something else is wanted).
        s.changed.wait_for(
            lock, std::chrono::microseconds(std::max<platform::Micros>(s.retry_at - s.clock->now(), 1000)));
      } else {
        s.changed.wait(lock);
      }
    }
    if (s.quit) break;
    if (s.stream_lost && s.pulse != nullptr) {
      // The stream went with its server: it is let go at once, and a new one is asked for as long as sound
      // is wanted, from whichever server is there then.
      std::unique_ptr<common::PulseStream> pulse = std::move(s.pulse);
      s.stream_lost = false;
      s.uncork = false;
      s.retrying = true;
      s.lost_unrested = true;
      s.retry_at = s.clock->now() + kRetryEvery;
      lock.unlock();
      pulse.reset();
      lock.lock();
    } else if (s.want_open && s.uncork && s.pulse != nullptr) {
      s.uncork = false;
      common::PulseStream* const pulse = s.pulse.get();  // closed by this thread only
      lock.unlock();
      {
        std::lock_guard<std::mutex> sound(s.sound);
        s.corked = false;
        s.resumed = s.clock->now();
      }
      pulse->cork(false);
      lock.lock();
    } else if (s.want_open && !s.has_device()) {
      const bool stream_only = s.retrying;
      lock.unlock();
      bool again = false;
      const host::Status failed = open_device(s, stream_only, again);
      lock.lock();
      s.answered = true;
      if (again) {
        // No server yet (or one that refused the stream): asked again a while later.
        s.retry_at = s.clock->now() + kRetryEvery;
      } else if (failed) {
        s.failed = true;
        s.reason = failed->reason;
      } else if (s.has_device()) {
        s.retrying = false;
      }
    } else if (!s.want_open && (s.has_device() || s.lost_unrested)) {
      // Long silent: the device is let go, so neither this program nor the sound server wakes for it.
      const SDL_AudioDeviceID id = std::exchange(s.device, 0);
      std::unique_ptr<common::PulseStream> pulse = std::move(s.pulse);
      s.uncork = false;
      s.stream_lost = false;
      s.lost_unrested = false;
      lock.unlock();
      if (id != 0) SDL_CloseAudioDevice(id);
      pulse.reset();
      {
        // A lost stream is gone with it: the changes wait for the next one again (the key or tone that
        // wakes the device).
        std::lock_guard<std::mutex> sound(s.sound);
        s.lost = false;
        if (s.probe != nullptr) s.probe->on_rest(s.clock->now());
      }
      lock.lock();
    }
    s.changed.notify_all();
  }
  const SDL_AudioDeviceID id = std::exchange(s.device, 0);
  std::unique_ptr<common::PulseStream> pulse = std::move(s.pulse);
  const bool subsystem = std::exchange(s.subsystem, false);
  lock.unlock();
  // The device first: its thread uses the synthesizer and the queue until it is closed.
  if (id != 0) SDL_CloseAudioDevice(id);
  pulse.reset();
  if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  lock.lock();
  s.done = true;
  s.changed.notify_all();
}

bool SpeakerAudio::start_sound(Shared& s, int rate, int buffer) {
  std::lock_guard<std::mutex> lock(s.sound);
  // Let go while the server was being waited for: nothing of the object that asked is touched.
  if (s.silenced) return false;
  if (!s.synth || rate != s.rate) {
    s.synth = std::make_unique<backends::common::SpeakerSynth>(backends::common::SynthSettings{
        rate, s.options.model, backends::common::volume_gain(s.options.volume, s.options.mute)});
  }
  s.rate = rate;
  s.buffer = buffer;
  s.placement = common::StreamPlacement(rate, backends::common::SpeakerSynth::kReach);
  s.corked = false;
  s.lost = false;
  s.last_sound = s.clock->now();
  return true;
}

host::Status SpeakerAudio::open_device(Shared& s, bool stream_only, bool& again) {
  again = false;
  const int asked = s.options.buffer_samples > 0 ? s.options.buffer_samples : 0;
  if (s.options.own_stream && common::PulseStream::wanted_by_environment()) {
    {
      // The stream asks for sound from its first moment, before it is set up: silence until it is.
      std::lock_guard<std::mutex> lock(s.sound);
      s.stream_ready = false;
    }
    const int latency = asked > 0 ? asked : kStreamLatencySamples;
    std::unique_ptr<common::PulseStream> pulse;
    std::string why;
    const common::PulseStream::Result opened = common::PulseStream::open(
        kRate, latency, "amoba", [&s](std::int16_t* out, std::size_t n) { return fill_stream(s, out, n); },
        [&s] {
          // The server went away: the changes are dropped as they come, as a lost device of SDL's drops
          // them, until a new stream opens (from the server that is there then) or the device rests.
          {
            std::lock_guard<std::mutex> lock(s.sound);
            s.lost = true;
            s.corked = false;
            s.pending.clear();
          }
          {
            std::lock_guard<std::mutex> lock(s.control);
            s.stream_lost = true;
          }
          s.changed.notify_all();
        },
        [&s] {
          std::lock_guard<std::mutex> lock(s.control);
          return s.quit || !s.want_open;
        },
        pulse, why);
    if (opened == common::PulseStream::Result::given_up) return std::nullopt;
    if (opened == common::PulseStream::Result::opened) {
      // Set up under the sound's lock, which the stream's requests wait for; what the server holds after
      // the hand-over is at most the latency asked.
      if (!start_sound(s, kRate, latency)) return std::nullopt;
      AudioProbe* probe = nullptr;
      {
        std::lock_guard<std::mutex> lock(s.sound);
        probe = s.probe;
      }
      if (probe != nullptr) probe->on_open(kRate, pulse->buffer_samples());
      {
        std::lock_guard<std::mutex> lock(s.sound);
        s.stream_ready = true;
      }
      std::lock_guard<std::mutex> lock(s.control);
      s.pulse = std::move(pulse);
      return std::nullopt;
    }
    // A stream lost before is asked of a PulseAudio server only, until one serves.
    if (stream_only) {
      again = true;
      return host::failure(why);
    }
    // No PulseAudio server: SDL's own choice of driver.
  }
  if (!s.subsystem) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return host::failure(SDL_GetError());
    s.subsystem = true;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = static_cast<Uint16>(asked > 0 ? asked : kBufferSamples);
  want.callback = &SpeakerAudio::callback;
  want.userdata = &s;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID id =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (id == 0) {
    const std::string reason = SDL_GetError();
    return host::failure(reason.empty() ? std::string("no audio device") : reason);
  }
  if (!start_sound(s, have.freq, have.samples)) return std::nullopt;
  AudioProbe* probe = nullptr;
  {
    std::lock_guard<std::mutex> lock(s.sound);
    probe = s.probe;
  }
  {
    std::lock_guard<std::mutex> lock(s.control);
    s.device = id;
  }
  if (probe != nullptr) probe->on_open(have.freq, have.samples);
  SDL_PauseAudioDevice(id, 0);
  return std::nullopt;
}

void SpeakerAudio::wake() {
  if (!enabled_) return;
  want(true);
  unpause();
  check_answer();
}

void SpeakerAudio::unpause() {
  {
    std::lock_guard<std::mutex> lock(shared_->sound);
    if (!shared_->corked) return;
  }
  {
    std::lock_guard<std::mutex> lock(shared_->control);
    if (shared_->uncork) return;
    shared_->uncork = true;
  }
  shared_->changed.notify_all();
}

void SpeakerAudio::rest(platform::Micros real) {
  if (!enabled_) return;
  check_answer();
  if (!wanted_) return;
  {
    std::lock_guard<std::mutex> lock(shared_->sound);
    if (!shared_->pending.empty() || real - std::max(shared_->last_sound, asked_at_) < kRestAfter) return;
  }
  // Long silent: the next key, click or tone takes the device again.
  want(false);
}

void SpeakerAudio::change(platform::Micros at, std::uint32_t divisor) {
  if (!enabled_) return;
  want(true);
  check_answer();
  const platform::Micros real = probe_ != nullptr ? clock_.now() : 0;
  {
    std::lock_guard<std::mutex> lock(shared_->sound);
    if (shared_->lost) return;
    shared_->pending.push_back(Pending{at, real, divisor});
    // A queue that no device takes (a server that does not answer) keeps only its last changes.
    if (shared_->pending.size() > 4096) {
      shared_->pending.erase(shared_->pending.begin(), shared_->pending.begin() + 2048);
    }
  }
  unpause();
}

void SDLCALL SpeakerAudio::callback(void* self, Uint8* stream, int len) {
  fill(*static_cast<Shared*>(self), reinterpret_cast<std::int16_t*>(stream),
       static_cast<std::size_t>(len) / sizeof(std::int16_t));
}

void SpeakerAudio::fill(Shared& s, std::int16_t* out, std::size_t n) {
  std::lock_guard<std::mutex> lock(s.sound);
  if (s.silenced || !s.synth) {
    std::memset(out, 0, n * sizeof(std::int16_t));
    return;
  }
  const platform::Micros now = s.clock->now();
  const std::int64_t first = s.synth->rendered();
  std::optional<platform::Micros> earliest;
  if (!s.pending.empty()) earliest = s.pending.front().at;
  s.placement.on_request(first, n, now, earliest);
  for (const Pending& p : s.pending) {
    const double place = s.placement.place(p.at);
    // A change too late for its place takes the earliest one still open; the probe learns where it went.
    if (s.probe != nullptr)
      s.probe->on_change(p.real, std::max(place, static_cast<double>(s.synth->horizon())));
    s.synth->set(place, p.divisor);
  }
  if (!s.pending.empty() || !s.synth->silent()) s.last_sound = now;
  s.pending.clear();
  s.synth->render(std::span<std::int16_t>(out, n));
  if (s.probe != nullptr) s.probe->on_buffer(now, first);
  s.handed = first + static_cast<std::int64_t>(n);
}

bool SpeakerAudio::fill_stream(Shared& s, std::int16_t* out, std::size_t n) {
  {
    std::lock_guard<std::mutex> lock(s.sound);
    if (!s.stream_ready) {
      std::memset(out, 0, n * sizeof(std::int16_t));
      return false;
    }
  }
  fill(s, out, n);
  std::lock_guard<std::mutex> lock(s.sound);
  if (s.silenced || !s.synth || !s.pending.empty() || !s.synth->silent()) return false;
  // Asked again while the pause is on its way (requests the server sent in a row): silence, paused already.
  if (s.corked) return true;
  const platform::Micros now = s.clock->now();
  if (now - std::max(s.last_sound, s.resumed) < kPauseAfter) return false;
  // Paused: the stream's place against the clock is taken afresh when it plays again.
  s.corked = true;
  s.placement.reset();
  if (s.probe != nullptr) s.probe->on_pause(now);
  return true;
}

void SpeakerAudio::drain(platform::Micros now, platform::Micros limit) {
  if (!shared_) return;
  {
    std::lock_guard<std::mutex> lock(shared_->control);
    if (!shared_->has_device()) return;
  }
  const platform::Micros deadline = clock_.now() + limit;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(shared_->sound);
      // A paused stream has played all there was; a lost one plays nothing more.
      if ((shared_->corked && shared_->pending.empty()) || shared_->lost) return;
      if (shared_->placement.anchored() && shared_->pending.empty()) {
        const double rate = shared_->rate;
        // The last change's fade, the step's reach and one more buffer for the device to play it.
        const double end = static_cast<double>(now) * rate / 1e6 + shared_->placement.offset() +
                           rate / 1000.0 + backends::common::SpeakerSynth::kReach + shared_->buffer;
        const auto handed = static_cast<double>(shared_->handed);
        if (handed >= end && shared_->synth->silent()) return;
        if (handed >= end + rate / 10.0) return;  // a tone still sounds: enough of it
      }
    }
    if (clock_.now() >= deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void SpeakerAudio::close() {
  enabled_ = false;
  wanted_ = false;
  if (!shared_) return;
  {
    std::unique_lock<std::mutex> lock(shared_->control);
    shared_->quit = true;
    shared_->changed.notify_all();
    shared_->changed.wait_for(lock, kCloseWait, [this] { return shared_->done; });
    if (!shared_->done) abandoned_ = true;
  }
  if (abandoned_) {
    // The server does not answer: the device is left as it is, its thread to end with the program. Should
    // the server come back meanwhile, the device gets silence and nothing of this object.
    {
      std::lock_guard<std::mutex> lock(shared_->sound);
      shared_->silenced = true;
      shared_->probe = nullptr;
    }
    // One line for a server that does not answer: said here unless it was said while the game played.
    if (!told_no_answer_) {
      std::fprintf(stderr, "amoba: the sound server does not answer; the sound device is left unclosed\n");
    }
    SDL_DetachThread(thread_);
  } else {
    SDL_WaitThread(thread_, nullptr);
  }
  thread_ = nullptr;
  shared_.reset();
}

}  // namespace backends::sdl

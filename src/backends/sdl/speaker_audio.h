// The speaker through a sound device: a PulseAudio stream of the program's own where such a server answers
// (and SDL is not told to use another driver), otherwise an SDL audio device. The game's speaker changes,
// stamped with the game's clock, are placed on the device's stream a fixed small time after they happen
// (StreamPlacement: the device's own pace, tracked so that changes never land in samples already handed
// over). The PulseAudio stream pauses (corked) when silent a while, and a key, a click or a tone brings it
// back.
//
// The game's thread never waits on the sound server: the device is opened, rested and closed by a thread of
// its own, told what is wanted and never waited for beyond a short bound. A server that does not answer
// (stopped, hung) leaves the game silent, with one line on standard error, and at the end the device is let
// go unclosed rather than waited for. A stream lost with its server is asked for again every half second
// while sound is wanted, in any mode, and the tones from then on play on the new one.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backends/common/pulse_stream.h"
#include "backends/common/real_clock.h"
#include "backends/common/speaker_synth.h"
#include "backends/common/stream_placement.h"
#include "backends/common/window_options.h"
#include "backends/sdl/probes.h"
#include "host/status.h"

namespace backends::sdl {

class SpeakerAudio {
 public:
  // SDL's device: 256 samples at 48 kHz, 5.3 ms a buffer. SDL renders a whole buffer ahead and the server
  // holds about another, so a change reaches the sink about two buffers and a few milliseconds after it is
  // made: only 256 samples keep that under 25 ms (make bench: 14-16 ms through PulseAudio with a null sink),
  // at 10-13 % of a core for the server and 3.5-4 % for this program while a game's tones play.
  static constexpr int kRate = 48000;
  static constexpr int kBufferSamples = 256;
  // The PulseAudio stream, rendered as the server asks: 16 ms of latency asked of the server in all (its
  // buffer and the sink's). Measured the same way: 22-23 ms from a SOUND call to the sink at worst, 2.8-3.7 %
  // for the server and about 1 % for this program (corked in silence; 6.6 % and 2.8 % if never corked).
  static constexpr int kStreamLatencySamples = 768;

  // The probe, when there is one, must outlive this.
  explicit SpeakerAudio(const common::RealClock& clock, AudioProbe* probe = nullptr);
  SpeakerAudio(const SpeakerAudio&) = delete;
  SpeakerAudio& operator=(const SpeakerAudio&) = delete;
  ~SpeakerAudio() { close(); }

  // Opens the default device, waiting a short while for the answer: nothing when it opened or has not
  // answered yet (then it may still open later), otherwise why there is no sound (and nothing is left open).
  host::Status open(const backends::common::SoundOptions& options);
  // Whether sound is on (the device may be resting, or still opening).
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
  // Closes the device and quits SDL's audio, waiting a bounded time for the server; one that does not
  // answer is left (abandoned() says so), and SDL must then not be quit.
  void close();
  bool abandoned() const { return abandoned_; }

  // The line that says the game has no sound, and why.
  static void tell_no_sound(const std::string& reason);

 private:
  struct Pending {
    platform::Micros at;
    platform::Micros real;  // real time of the call, for the probe
    std::uint32_t divisor;
  };

  // What the device's thread, SDL's audio thread and the game's thread share. It lives as long as the
  // device's thread does, which may be longer than this object when the server hangs.
  struct Shared {
    Shared(const common::RealClock& c, AudioProbe* p) : clock(&c), probe(p) {}

    // The device's state, guarded by `control`.
    std::mutex control;
    std::condition_variable changed;
    std::string reason;                          // the last request to open failed for this reason
    std::unique_ptr<common::PulseStream> pulse;  // touched by the device's thread only: the stream, or ...
    SDL_AudioDeviceID device = 0;                // ... SDL's device instead
    bool want_open = false;
    bool quit = false;
    bool done = false;       // the thread has closed everything and ends
    bool answered = false;   // the last request to open has been answered
    bool failed = false;     // ... with no device
    bool uncork = false;     // the stream is wanted back from its pause
    bool subsystem = false;  // SDL's audio is initialised (by the device's thread)

    // A stream that went with its server, and the ones asked for after it.
    bool stream_lost = false;       // the stream told that its server went away: to be let go
    bool retrying = false;          // a stream was lost: only a new stream is asked for, until one opens
    bool lost_unrested = false;     // ... and the device has not rested since
    platform::Micros retry_at = 0;  // real time of the next attempt while retrying

    backends::common::SoundOptions options;
    bool has_device() const { return device != 0 || pulse != nullptr; }

    // The sound, guarded by `sound`; used by SDL's audio thread in the callback (or the stream's).
    std::mutex sound;
    const common::RealClock* clock;
    AudioProbe* probe;
    std::vector<Pending> pending;
    std::unique_ptr<backends::common::SpeakerSynth> synth;
    common::StreamPlacement placement{kRate, backends::common::SpeakerSynth::kReach};
    platform::Micros last_sound = 0;  // real time of the last buffer with sound
    platform::Micros resumed = 0;     // real time the stream last came back from its pause
    std::int64_t handed = 0;          // samples handed to the device
    int rate = kRate;
    int buffer = kBufferSamples;
    bool silenced = false;      // let go: the callback writes silence and touches nothing else
    bool corked = false;        // the stream pauses while nothing sounds
    bool stream_ready = false;  // the PulseAudio stream is set up (it asks for sound before that)
    bool lost = false;          // the stream went with its server: changes are dropped until it rests
  };

  static void SDLCALL callback(void* self, Uint8* stream, int len);
  // The device's thread: an SDL thread, so that what SDL keeps for the thread (its error text) is freed as
  // it ends. `data` is a std::shared_ptr<Shared> of its own, deleted as the thread ends.
  static int SDLCALL device_thread(void* data);
  static void device_loop(Shared& s);
  // Opens the stream or SDL's device; with `stream_only` the stream alone, and `again` says that it should
  // be tried again later.
  static host::Status open_device(Shared& s, bool stream_only, bool& again);
  static void fill(Shared& s, std::int16_t* out, std::size_t n);
  // For the PulseAudio stream: fill, then whether it may pause (long enough silent).
  static bool fill_stream(Shared& s, std::int16_t* out, std::size_t n);
  // Sets the sound up for a device just opened; false when let go meanwhile.
  static bool start_sound(Shared& s, int rate, int buffer);
  // A paused stream is wanted back; never waits.
  void unpause();
  // Asks the device's thread for the device (true) or for its rest (false); never waits.
  void want(bool open);
  // The device has not answered for long: said once.
  void check_answer();

  const common::RealClock& clock_;
  AudioProbe* const probe_;
  std::shared_ptr<Shared> shared_;
  SDL_Thread* thread_ = nullptr;
  bool enabled_ = false;           // sound is on; the device may be resting
  bool wanted_ = false;            // the device was last asked for (not rested)
  platform::Micros asked_at_ = 0;  // real time the device was last asked for
  bool told_no_answer_ = false;
  bool abandoned_ = false;
};

}  // namespace backends::sdl

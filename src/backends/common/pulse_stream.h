// A playback stream on a PulseAudio server (or one that speaks its protocol), with the buffering chosen here:
// the server holds `latency` of sound in all (its own buffer and the sink's), asks for more a quarter of it
// at a time, and is given exactly what it asks for, rendered at that moment. Against a stream whose client
// renders a whole buffer ahead and hands it over in pieces, a change reaches the sink about one buffer
// sooner, so the same latency costs the server and this program half the wake-ups.
//
// While nothing sounds the stream can be corked: the server then leaves it out of its mixing and neither
// side wakes for it.
//
// Everything runs on the stream's own thread (libpulse's threaded main loop); the calls here take its lock,
// which the thread holds only while it runs a callback, never while it waits for the server, so a server
// that does not answer holds no caller up beyond the bounded waits of open().
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace backends::common {

class PulseStream {
 public:
  // Renders `n` samples at `out`; answers whether the stream may be corked now (nothing sounds).
  using Fill = std::function<bool(std::int16_t* out, std::size_t n)>;
  // Whether the open should give up (asked now and then while the server is waited for).
  using GiveUp = std::function<bool()>;
  // Told on the stream's thread, once, when a stream that played is lost (the server went away).
  using Lost = std::function<void()>;

  enum class Result {
    opened,
    unavailable,  // no server, or one that refused the stream: `reason` says why (another way may do)
    given_up,     // `give_up` said so while the server was waited for
  };

  // Whether the environment leaves the sound to SDL's choice of driver rather than to this stream:
  // SDL_AUDIODRIVER naming a driver other than PulseAudio's.
  static bool wanted_by_environment();

  // Connects to the server libpulse finds (PULSE_SERVER, the user's runtime directory), mono 16-bit at
  // `rate`, and starts playing (uncorked), `fill` called on the stream's thread for every request. While the
  // server is waited for, `give_up` is asked at every answer and otherwise a few times a second.
  static Result open(int rate, int latency_samples, const std::string& app_name, Fill fill, Lost lost,
                     const GiveUp& give_up, std::unique_ptr<PulseStream>& stream, std::string& reason);

  PulseStream(const PulseStream&) = delete;
  PulseStream& operator=(const PulseStream&) = delete;
  ~PulseStream();

  // The server's buffering of the stream in samples, as it granted it (its target length).
  int buffer_samples() const { return granted_; }
  // Takes the stream out of the server's mixing (true) or puts it back (false).
  void cork(bool corked);

 private:
  PulseStream() = default;
  static void on_state(pa_context* context, void* self);
  static void on_stream_state(pa_stream* stream, void* self);
  static void on_write(pa_stream* stream, std::size_t bytes, void* self);

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  // Told of a lost stream once it has opened (and only then).
  void check_lost();
  // The context's or the stream's state changed: wakes open() if it waits.
  void signal_state();

  Fill fill_;
  Lost lost_;
  bool opened_ = false;  // guarded by the loop's lock
  bool told_lost_ = false;
  bool started_ = false;
  int granted_ = 0;
  std::mutex state_mutex_;
  std::condition_variable state_changed_;
  std::uint64_t state_changes_ = 0;  // guarded by state_mutex_
};

}  // namespace backends::common

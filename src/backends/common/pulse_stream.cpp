/*
 * Plays sound through libpulse's threaded main loop, which asks for samples as the server wants
 * them. open() builds the loop, the context and the stream in that order, waits for the last two
 * to become ready, and only then hands the object over; an earlier return leaves the destructor to
 * take down what exists. The loop's thread runs the callbacks under the loop's lock, while the
 * opening thread sleeps on a mutex and condition variable of its own. A fill that reports quiet
 * corks the stream, and cork(false) sets it going again.
 */
#include "backends/common/pulse_stream.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace backends::common {
namespace {

// While opening, the server's answers wake the waiting thread at once; between them it looks this often
// whether to give up, so that a server that never answers costs a few wake-ups a second and no more.
constexpr auto kGiveUpCheck = std::chrono::milliseconds(100);

// The number is the context's latest error, so it is read before another call on the context can
// replace it, and under the loop's lock once the thread runs.
std::string context_error(pa_context* context, const char* what) {
  return std::string(what) + ": " + pa_strerror(pa_context_errno(context));
}

void drop(pa_operation* op) {
  if (op != nullptr) pa_operation_unref(op);
}

}  // namespace

bool PulseStream::wanted_by_environment() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  if (driver == nullptr || *driver == '\0') return true;
  const std::string_view d(driver);
  return d == "pulseaudio" || d == "pulse";
}

// Runs in the callbacks, under the loop's lock. Before opened_ is set a failure is open()'s to
// report; afterwards told_lost_ keeps it to one call, since a lost context can take the stream
// down with it.
void PulseStream::check_lost() {
  if (!opened_ || told_lost_) return;
  const bool context_lost = !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_));
  const bool stream_lost = stream_ != nullptr && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_));
  if (!context_lost && !stream_lost) return;
  told_lost_ = true;
  if (lost_) lost_();
}

void PulseStream::signal_state() {
  {
    const std::lock_guard<std::mutex> lock(state_mutex_);
    ++state_changes_;
  }
  state_changed_.notify_all();
}

void PulseStream::on_state(pa_context* /*context*/, void* self) {
  auto* p = static_cast<PulseStream*>(self);
  p->check_lost();
  p->signal_state();
}

void PulseStream::on_stream_state(pa_stream* /*stream*/, void* self) {
  auto* p = static_cast<PulseStream*>(self);
  p->check_lost();
  p->signal_state();
}

void PulseStream::on_write(pa_stream* stream, std::size_t bytes, void* self) {
  auto* p = static_cast<PulseStream*>(self);
  while (bytes >= sizeof(std::int16_t)) {
    void* data = nullptr;
    std::size_t n = bytes;
    // n goes in as the wish and comes back as the size of the buffer lent, which may be smaller;
    // the loop then asks again for the rest.
    if (pa_stream_begin_write(stream, &data, &n) < 0 || data == nullptr) return;
    n -= n % sizeof(std::int16_t);
    if (n == 0) {
      pa_stream_cancel_write(stream);
      return;
    }
    const bool quiet = p->fill_(static_cast<std::int16_t*>(data), n / sizeof(std::int16_t));
    if (pa_stream_write(stream, data, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
    // The min keeps this unsigned count from wrapping below zero if the buffer lent was larger
    // than the request.
    bytes -= std::min(n, bytes);
    if (quiet) {
      // The samples just made are handed over first. No lock is taken, as the callback already
      // holds it.
      drop(pa_stream_cork(stream, 1, nullptr, nullptr));
      return;
    }
  }
}

PulseStream::Result PulseStream::open(int rate, int latency_samples, const std::string& app_name, Fill fill,
                                      Lost lost, const GiveUp& give_up, std::unique_ptr<PulseStream>& stream,
                                      std::string& reason) {
  stream.reset();
  // The callbacks get this object's bare address, which stays the same when the unique_ptr is
  // moved to the caller at the end.
  std::unique_ptr<PulseStream> p(new PulseStream());
  p->fill_ = std::move(fill);
  p->lost_ = std::move(lost);
  p->loop_ = pa_threaded_mainloop_new();
  if (p->loop_ == nullptr) {
    reason = "no main loop for the sound server";
    return Result::unavailable;
  }
  p->context_ = pa_context_new(pa_threaded_mainloop_get_api(p->loop_), app_name.c_str());
  if (p->context_ == nullptr) {
    reason = "no connection to the sound server";
    return Result::unavailable;
  }
  pa_context_set_state_callback(p->context_, &PulseStream::on_state, p.get());
  if (pa_context_connect(p->context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    reason = context_error(p->context_, "no sound server");
    return Result::unavailable;
  }
  // Up to here the loop has no thread, so the context was used without the lock; from here on
  // open() takes it for the context and the stream.
  if (pa_threaded_mainloop_start(p->loop_) < 0) {
    reason = "no thread for the sound server's connection";
    return Result::unavailable;
  }
  p->started_ = true;

  // Waits until `state` says the state is good (1) or bad (-1), woken by every change of state; 0 when
  // given up.
  const auto wait = [&](auto state) -> int {
    for (;;) {
      // The count is read before the state. If it is 3 here and a callback makes it 4 after
      // state() has answered 0, wait_for finds 4 != 3 and does not sleep. The two locks are not
      // held together here: the callbacks take state_mutex_ under the loop's lock, and the
      // opposite nesting could deadlock.
      std::uint64_t seen = 0;
      {
        const std::lock_guard<std::mutex> lock(p->state_mutex_);
        seen = p->state_changes_;
      }
      pa_threaded_mainloop_lock(p->loop_);
      const int s = state();
      pa_threaded_mainloop_unlock(p->loop_);
      if (s != 0) return s;
      if (give_up()) return 0;
      std::unique_lock<std::mutex> lock(p->state_mutex_);
      p->state_changed_.wait_for(lock, kGiveUpCheck, [&] { return p->state_changes_ != seen; });
    }
  };
  int answer = wait([&] {
    const pa_context_state_t s = pa_context_get_state(p->context_);
    return s == PA_CONTEXT_READY ? 1 : PA_CONTEXT_IS_GOOD(s) ? 0 : -1;
  });
  if (answer == 0) return Result::given_up;
  if (answer < 0) {
    pa_threaded_mainloop_lock(p->loop_);
    reason = context_error(p->context_, "no sound server");
    pa_threaded_mainloop_unlock(p->loop_);
    return Result::unavailable;
  }

  const pa_sample_spec sample_format{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(rate), 1};
  const auto bytes =
      static_cast<std::uint32_t>(static_cast<std::size_t>(latency_samples) * sizeof(std::int16_t));
  // The whole latency asked for; the server splits it between its buffer and the sink's, and asks for a
  // quarter of it at a time.
  const pa_buffer_attr attr{static_cast<std::uint32_t>(-1), bytes, static_cast<std::uint32_t>(-1),
                            static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1)};
  pa_threaded_mainloop_lock(p->loop_);
  p->stream_ = pa_stream_new(p->context_, "speaker", &sample_format, nullptr);
  if (p->stream_ == nullptr) {
    reason = context_error(p->context_, "no sound stream");
    pa_threaded_mainloop_unlock(p->loop_);
    return Result::unavailable;
  }
  // Set before connecting, so that no change of state or request for samples goes by unseen; fill
  // may therefore run before open() returns.
  pa_stream_set_state_callback(p->stream_, &PulseStream::on_stream_state, p.get());
  pa_stream_set_write_callback(p->stream_, &PulseStream::on_write, p.get());
  const int connected =
      pa_stream_connect_playback(p->stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr);
  if (connected < 0) reason = context_error(p->context_, "no sound stream");
  pa_threaded_mainloop_unlock(p->loop_);
  if (connected < 0) return Result::unavailable;
  answer = wait([&] {
    const pa_stream_state_t s = pa_stream_get_state(p->stream_);
    return s == PA_STREAM_READY ? 1 : PA_STREAM_IS_GOOD(s) ? 0 : -1;
  });
  if (answer == 0) return Result::given_up;
  pa_threaded_mainloop_lock(p->loop_);
  if (answer < 0) {
    reason = context_error(p->context_, "no sound stream");
  } else {
    if (const pa_buffer_attr* got = pa_stream_get_buffer_attr(p->stream_); got != nullptr) {
      p->granted_ = static_cast<int>(got->tlength / sizeof(std::int16_t));
    }
    p->opened_ = true;
  }
  pa_threaded_mainloop_unlock(p->loop_);
  if (answer < 0) return Result::unavailable;
  if (p->granted_ <= 0) p->granted_ = latency_samples;
  stream = std::move(p);
  return Result::opened;
}

// Not for use inside fill or lost: they run on the loop's thread, which holds this lock already. A
// stream that is not ready is left as it is.
void PulseStream::cork(bool corked) {
  pa_threaded_mainloop_lock(loop_);
  if (stream_ != nullptr && pa_stream_get_state(stream_) == PA_STREAM_READY) {
    drop(pa_stream_cork(stream_, corked ? 1 : 0, nullptr, nullptr));
  }
  pa_threaded_mainloop_unlock(loop_);
}

PulseStream::~PulseStream() {
  // The thread first, so that no callback runs while the stream goes; it ends without the server's answer.
  if (started_) pa_threaded_mainloop_stop(loop_);
  // Let go on purpose: no one is told of a loss.
  lost_ = nullptr;
  // With the thread stopped no lock is needed. The callbacks go before the disconnect, which
  // changes the state and would call them.
  if (stream_ != nullptr) {
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
  }
  if (context_ != nullptr) {
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
  }
  if (loop_ != nullptr) pa_threaded_mainloop_free(loop_);
}

}  // namespace backends::common

#include "backends/common/speaker_recorder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "host/exit.h"
#include "host/printable.h"
#include "host/stop_signal.h"

namespace backends::common {
namespace {

// After the run's end: room for a last fade and the filter's ring to die away.
constexpr platform::Micros kTail = 20000;
// A stop signal is looked for after this many samples of a long render (a second at 48 kHz).
constexpr std::int64_t kSignalCheckSamples = 48000;

// "12345.678 s" for a clock time.
std::string seconds_text(platform::Micros at) {
  std::string us = std::to_string(at % 1000000);
  us.insert(0, 6 - us.size(), '0');
  return std::to_string(at / 1000000) + "." + us.substr(0, 3) + " s";
}

}  // namespace

host::Status SpeakerRecorder::open(const std::string& path, backends::common::SpeakerModel model,
                                   int sample_rate) {
  rate_ = sample_rate;
  error_.reset();
  interrupted_ = false;
  synth_ = std::make_unique<backends::common::SpeakerSynth>(
      backends::common::SynthSettings{sample_rate, model, 1.0});
  last_change_ = 0;
  error_ = wav_.open(path, sample_rate);
  if (error_) synth_.reset();
  return error_;
}

// The synth's output runs kReach samples behind the clock, so that a change at clock time 0 still takes its
// exact place; those first samples are not written.
// Split so that no product passes 64 bits: clock times reach 10^15 us.
std::int64_t SpeakerRecorder::output_sample(platform::Micros at) const {
  return at / 1000000 * rate_ + at % 1000000 * rate_ / 1000000 + backends::common::SpeakerSynth::kReach;
}

std::int64_t SpeakerRecorder::max_output_sample() {
  return static_cast<std::int64_t>(WavWriter::kMaxSamples) + backends::common::SpeakerSynth::kReach;
}

bool SpeakerRecorder::render_until(std::int64_t output_end, platform::Micros at) {
  // Nothing is rendered once the file has failed, nor past what the format can hold: such a time is
  // refused before its samples are made.
  if (error_ || interrupted_) return false;
  if (output_end > max_output_sample()) {
    error_ = host::failure(
        "the WAV file '" + host::printable(wav_.path()) + "' cannot hold the sound up to clock time " +
        seconds_text(at) + ": the format holds at most 4 GiB (" +
        seconds_text(static_cast<platform::Micros>(WavWriter::kMaxSamples) * 1000000 / rate_) +
        " of sound); the rest is not recorded");
    return false;
  }
  std::array<std::int16_t, 4096> buf{};
  std::int64_t since_check = 0;
  while (synth_->rendered() < output_end) {
    if (since_check >= kSignalCheckSamples) {
      since_check = 0;
      // A stop signal ends a long render at once; the file keeps what was rendered.
      if (host::pending_stop_signal() != 0) {
        interrupted_ = true;
        return false;
      }
    }
    const auto n = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(buf.size()), output_end - synth_->rendered()));
    const std::int64_t first = synth_->rendered();
    synth_->render(std::span<std::int16_t>(buf.data(), n));
    // Only what lies at clock time 0 or later goes into the file.
    const std::int64_t skip = std::clamp<std::int64_t>(backends::common::SpeakerSynth::kReach - first, 0,
                                                       static_cast<std::int64_t>(n));
    since_check += static_cast<std::int64_t>(n);
    error_ = wav_.write(std::span<const std::int16_t>(buf.data() + skip, n - static_cast<std::size_t>(skip)));
    if (error_) return false;
  }
  return true;
}

void SpeakerRecorder::change(platform::Micros at, std::uint32_t divisor) {
  if (!synth_) return;
  last_change_ = std::max(last_change_, at);
  // The place on the timeline to a fraction of a sample.
  const double place = static_cast<double>(at) * rate_ / 1e6 + backends::common::SpeakerSynth::kReach;
  if (!render_until(std::max<std::int64_t>(
                        0, static_cast<std::int64_t>(place) - backends::common::SpeakerSynth::kReach),
                    at)) {
    return;
  }
  synth_->set(place, divisor);
}

host::Status SpeakerRecorder::finish(platform::Micros end) {
  if (!synth_) return error_;
  render_until(output_sample(end + kTail), end);
  const host::Status closed = wav_.close();
  if (!error_) error_ = closed;
  synth_.reset();
  return error_;
}

int stopped_rendering(const SpeakerRecorder& recorder, int code) {
  if (!recorder.interrupted()) return code;
  const int signal = host::take_stop_signal();
  if (signal == 0) return code;
  std::fprintf(stderr, "amoba: --wav: %s came while the sound was rendered; the file holds it up to there\n",
               host::signal_name(signal).c_str());
  return host::exit_code::kSignalBase + signal;
}

}  // namespace backends::common

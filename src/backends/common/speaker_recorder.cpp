#include "backends/common/speaker_recorder.h"

#include <algorithm>
#include <array>

namespace backends::common {
namespace {

// After the run's end: room for a last fade and the filter's ring to die away.
constexpr platform::Micros kTail = 20000;

}  // namespace

platform::Status SpeakerRecorder::open(const std::string& path, platform::SpeakerModel model,
                                       int sample_rate) {
  rate_ = sample_rate;
  error_.reset();
  synth_ = std::make_unique<platform::SpeakerSynth>(platform::SynthSettings{sample_rate, model, 1.0});
  last_change_ = 0;
  error_ = wav_.open(path, sample_rate);
  if (error_) synth_.reset();
  return error_;
}

// The synth's output runs kReach samples behind the clock, so that a change at clock time 0 still takes its
// exact place; those first samples are not written.
std::int64_t SpeakerRecorder::output_sample(platform::Micros at) const {
  return at * rate_ / 1000000 + platform::SpeakerSynth::kReach;
}

void SpeakerRecorder::render_until(std::int64_t output_end) {
  std::array<std::int16_t, 4096> buf{};
  while (synth_->rendered() < output_end) {
    const auto n = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(buf.size()), output_end - synth_->rendered()));
    const std::int64_t first = synth_->rendered();
    synth_->render(std::span<std::int16_t>(buf.data(), n));
    // Only what lies at clock time 0 or later goes into the file.
    const std::int64_t skip =
        std::clamp<std::int64_t>(platform::SpeakerSynth::kReach - first, 0, static_cast<std::int64_t>(n));
    if (!error_) {
      error_ =
          wav_.write(std::span<const std::int16_t>(buf.data() + skip, n - static_cast<std::size_t>(skip)));
    }
  }
}

void SpeakerRecorder::change(platform::Micros at, std::uint32_t divisor) {
  if (!synth_) return;
  last_change_ = std::max(last_change_, at);
  // The place on the timeline to a fraction of a sample.
  const double place = static_cast<double>(at) * rate_ / 1e6 + platform::SpeakerSynth::kReach;
  render_until(std::max<std::int64_t>(0, static_cast<std::int64_t>(place) - platform::SpeakerSynth::kReach));
  synth_->set(place, divisor);
}

platform::Status SpeakerRecorder::finish(platform::Micros end) {
  if (!synth_) return error_;
  render_until(output_sample(end + kTail));
  const platform::Status closed = wav_.close();
  if (!error_) error_ = closed;
  synth_.reset();
  return error_;
}

}  // namespace backends::common

#include "backends/web/web_speaker.h"

#include <algorithm>
#include <cmath>

#include "backends/web/page.h"

namespace backends::web {
namespace {

// Room between a change's place and the samples already handed over: the game's clock may lag real time by
// a few milliseconds, and such a change must still take its exact place.
constexpr double kMarginSeconds = 0.003;
// The stream's position moves in steps of its render quantum; the offset follows the highest measure and
// slides back by this much at each service, so a stream slower than the clock is followed too.
constexpr double kSlideFrames = 0.25;
// A stream that stalled (a tab in the background, a device that went away) is taken afresh.
constexpr double kStallSeconds = 0.2;
// The most rendered at one service.
constexpr double kMostSeconds = 0.25;

}  // namespace

void WebSpeaker::restart(double frame, std::uint32_t divisor) {
  synth_ = std::make_unique<platform::SpeakerSynth>(
      platform::SynthSettings{rate_, platform::SpeakerModel::filtered, 1.0});
  base_ = frame;
  anchored_ = false;
  if (divisor != 0) synth_->set(0, divisor);
}

void WebSpeaker::change(platform::Micros at, std::uint32_t divisor) {
  pending_.push_back(Pending{at, divisor});
  last_end_ = at;
  amoba_page_audio_wanted();
}

bool WebSpeaker::active() const {
  return !pending_.empty() || (synth_ && !synth_->silent());
}

bool WebSpeaker::draining(platform::Micros real) const {
  if (!synth_ || amoba_page_audio_frames() < 0) return false;
  if (!pending_.empty()) return true;
  // The last change's place plus the lead, then its fade.
  return real < last_end_ + static_cast<platform::Micros>((kLeadSeconds + kMarginSeconds) * 1e6) + 50000 &&
         !synth_->silent();
}

void WebSpeaker::service(platform::Micros real) {
  const double played = amoba_page_audio_frames();
  if (played < 0) {
    // No stream yet (the browser waits for the player's first key or click): the speaker's state is kept,
    // and a tone still sounding when the stream starts is heard from then on.
    for (const Pending& p : pending_) divisor_ = p.divisor;
    pending_.clear();
    synth_.reset();
    return;
  }
  const double lead = kLeadSeconds * amoba_page_audio_rate();
  if (!synth_ || rate_ != amoba_page_audio_rate()) {
    rate_ = amoba_page_audio_rate();
    restart(played + lead, divisor_);
  }
  const double target = played + lead;
  double rendered = base_ + static_cast<double>(synth_->rendered());
  if (synth_->silent() && rendered < target) {
    // Silence needs no samples: the synthesis' start moves along with the stream.
    base_ += std::ceil(target - rendered);
    rendered = base_ + static_cast<double>(synth_->rendered());
  } else if (rendered < played - kStallSeconds * rate_) {
    // Far behind the stream: start again at its place, with the tone that sounds now.
    restart(target, divisor_);
    rendered = base_;
  }
  // The stream frame a change made now takes: past what is handed over and the step's reach, with the margin.
  const double measured = std::max(rendered, played + lead) + platform::SpeakerSynth::kReach +
                          kMarginSeconds * rate_ - static_cast<double>(real) * rate_ / 1e6;
  if (!anchored_ || measured < offset_ - kStallSeconds * rate_) {
    offset_ = measured;
    anchored_ = true;
  } else {
    offset_ = std::max(measured, offset_ - kSlideFrames);
  }
  for (const Pending& p : pending_) {
    const double place = static_cast<double>(p.at) * rate_ / 1e6 + offset_;
    synth_->set(place - base_, p.divisor);
    amoba_page_log_placed(std::max(place, base_ + static_cast<double>(synth_->horizon())));
    divisor_ = p.divisor;
  }
  pending_.clear();
  if (rendered >= target || synth_->silent()) return;
  const auto count = static_cast<std::size_t>(std::min(target - rendered, kMostSeconds * rate_));
  block_.resize(count);
  synth_->render(block_);
  amoba_page_audio_push(block_.data(), static_cast<int>(count), rendered);
}

}  // namespace backends::web

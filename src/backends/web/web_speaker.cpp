#include "backends/web/web_speaker.h"

#include <algorithm>

#include "backends/web/page.h"

namespace backends::web {
namespace {

// Room between a change's place and what the sound thread may already have rendered: the game's clock may
// lag real time by a few milliseconds, and the message takes its time.
constexpr double kMarginSeconds = 0.003;
// A band-limited step shapes the output this many samples before its place
// (backends::common::SpeakerSynth::kReach).
constexpr double kReachFrames = 32;
// The stream's position moves in steps (its render quantum, or the device's buffer), so each measure of
// the offset wavers by a few milliseconds: the offset is taken once and kept while the measures stay
// within this much above it, so no tone's length follows the wavering.
constexpr double kDriftSeconds = 0.02;
// A silence this long is a rest: the next tone may take the offset afresh.
constexpr platform::Micros kRest = 100000;
// A stream that stalled (a tab in the background, a device that went away) is taken afresh.
constexpr double kStallSeconds = 0.2;
// Changes wait this long at most for a resting stream to wake; then only the speaker's state is kept.
constexpr platform::Micros kLongestWake = 1000000;

// amoba_page_audio_frames(): no stream (before the first key or click, or in the background), and a stream
// that is waking.
constexpr double kNoStream = -1;
constexpr double kWaking = -2;

}  // namespace

void WebSpeaker::change(platform::Micros at, std::uint32_t divisor) {
  pending_.push_back(Pending{at, divisor});
  last_end_ = at;
  amoba_page_audio_wanted();
}

bool WebSpeaker::draining(platform::Micros real) const {
  if (amoba_page_audio_frames() == kNoStream) return false;
  if (!pending_.empty()) return true;
  // The last change's place plus the lead, then its fade.
  return real < last_end_ + static_cast<platform::Micros>((kLeadSeconds + kMarginSeconds) * 1e6) + 50000;
}

void WebSpeaker::service(platform::Micros real) {
  const double played = amoba_page_audio_frames();
  if (played == kWaking && !pending_.empty()) {
    // A resting stream wakes: the changes wait, and are heard whole once it runs.
    if (waking_since_ < 0) waking_since_ = real;
    if (real - waking_since_ < kLongestWake) return;
  }
  if (played < 0) {
    // No stream (the browser waits for the player's first key or click): the speaker's state is kept, and
    // a tone still sounding when the stream starts is heard from then on.
    for (const Pending& p : pending_) divisor_ = p.divisor;
    pending_.clear();
    anchored_ = false;
    waking_since_ = -1;
    return;
  }
  waking_since_ = -1;
  const int rate = amoba_page_audio_rate();
  const double ahead = kLeadSeconds * rate + kReachFrames + kMarginSeconds * rate;
  // The stream frame a change made now takes.
  const double measured = played + ahead - static_cast<double>(real) * rate / 1e6;
  const bool after_rest = divisor_ == 0 && !pending_.empty() && pending_.front().at - placed_at_ >= kRest;
  if (!anchored_ || rate != rate_) {
    rate_ = rate;
    // The stream starts (or wakes from a rest): the first waiting change lands a lead ahead of it and the
    // others keep their distance from it, so the tone that waited is heard whole; a tone that sounded
    // before the stream is heard from now on.
    offset_ = measured;
    if (!pending_.empty()) {
      offset_ = std::max(measured, played + ahead - static_cast<double>(pending_.front().at) * rate / 1e6);
    } else if (divisor_ != 0) {
      amoba_page_audio_change(played + ahead, divisor_);
    }
    anchored_ = true;
  } else if (after_rest || measured < offset_ - kStallSeconds * rate ||
             measured > offset_ + kDriftSeconds * rate) {
    // Taken afresh only where it changes no tone's length: after a rest, or when the stream and the clock
    // have drifted apart by more than the stream's position wavers (a stream that stalled, or runs fast).
    offset_ = measured;
  }
  for (const Pending& p : pending_) {
    const double place = static_cast<double>(p.at) * rate / 1e6 + offset_;
    amoba_page_audio_change(place, p.divisor);
    amoba_page_log_placed(place);
    divisor_ = p.divisor;
    placed_at_ = p.at;
  }
  pending_.clear();
}

}  // namespace backends::web

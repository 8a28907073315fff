// Where the speaker's changes, stamped with the game's clock, go on a sound stream: a change at clock time t
// takes stream sample t * rate + offset. The offset is measured at every request of the stream (the
// device's own pace), so that a change never lands in samples already rendered, and kept as steady as that
// allows, so that every tone keeps its length: it slides back only a quarter sample a request (a device a
// little slower than the system's clock), and is taken afresh only when the stream stalled or was paused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/types.h"

namespace backends::common {

class StreamPlacement {
 public:
  // Room between a change's place and the samples being rendered: the game's clock may lag real time by a
  // few milliseconds (a frame being drawn), and such a change must still take its exact place.
  static constexpr double kMarginSeconds = 0.003;
  // The estimate slides back by this much a request, so a device slower than the system's clock is followed.
  static constexpr double kSlideSamples = 0.25;
  // A stream that stalled this long (or lost its buffers) is taken afresh.
  static constexpr double kStallSeconds = 0.010;

  // `reach`: how far before its place a change must be known (the synthesizer's step).
  StreamPlacement(int rate, int reach) : rate_(rate), reach_(reach) {}

  // The stream asks at clock time `now` for `n` samples from sample `first`; `earliest` is the clock time of
  // the earliest change still to be placed, if any.
  void on_request(std::int64_t first, std::size_t n, platform::Micros now,
                  std::optional<platform::Micros> earliest);
  // Taken afresh at the next request (the stream paused, or a new one).
  void reset() { anchored_ = false; }

  // The stream sample a change at clock time `at` takes (valid once a request has anchored it).
  double place(platform::Micros at) const { return static_cast<double>(at) * rate_ / 1e6 + offset_; }
  bool anchored() const { return anchored_; }
  double offset() const { return offset_; }

 private:
  double rate_;
  int reach_;
  bool anchored_ = false;
  double offset_ = 0;
};

}  // namespace backends::common

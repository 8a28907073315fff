// Where speaker changes land on a sound stream, driven by a made-up stream: requests of a chosen size at
// chosen clock times, as a device or a PulseAudio server would make them.
#include "backends/common/stream_placement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace {

using backends::common::StreamPlacement;
using platform::Micros;

constexpr int kRate = 48000;
constexpr int kReach = 32;
constexpr double kMargin = StreamPlacement::kMarginSeconds * kRate;

// A made-up stream: each request takes the samples from where the last one ended.
struct Stream {
  StreamPlacement placement{kRate, kReach};
  std::int64_t first = 0;

  void request(std::size_t n, Micros now, std::optional<Micros> earliest = std::nullopt) {
    placement.on_request(first, n, now, earliest);
    first += static_cast<std::int64_t>(n);
  }
};

Micros samples_to_us(double samples) {
  return static_cast<Micros>(samples * 1e6 / kRate);
}

TEST(StreamPlacement, AChangeMadeAtARequestLandsPastItsSamplesTheReachAndTheMargin) {
  Stream s;
  s.request(768, 1000000);
  EXPECT_DOUBLE_EQ(s.placement.place(1000000), 768 + kReach + kMargin);
  // Later changes later by their time exactly.
  EXPECT_DOUBLE_EQ(s.placement.place(1050000) - s.placement.place(1000000), 0.05 * kRate);
}

struct PaceCase {
  std::string name;
  std::size_t request;           // samples a request
  std::vector<Micros> lateness;  // how late each request comes against its samples' time, cycled
};

class StreamPlacementPace : public ::testing::TestWithParam<PaceCase> {};

// At the stream's own pace, jitter or not, a change never lands in samples already rendered and the
// offset stays within a few samples, so a tone of any length keeps it to well under a millisecond.
TEST_P(StreamPlacementPace, ChangesNeverLandInRenderedSamplesAndTheOffsetHoldsSteady) {
  const PaceCase& c = GetParam();
  Stream s;
  const Micros start = 2000000;
  double lowest = 0;
  double highest = 0;
  for (int i = 0; i < 400; ++i) {
    const Micros due = start + samples_to_us(static_cast<double>(i) * static_cast<double>(c.request));
    const Micros now = due + c.lateness[static_cast<std::size_t>(i) % c.lateness.size()];
    s.request(c.request, now);
    // A change made now (or up to the next request, which comes by `request` samples later) is past
    // everything rendered so far, and past the step's reach.
    EXPECT_GE(s.placement.place(now), static_cast<double>(s.first + kReach)) << "request " << i;
    if (i == 0) {
      lowest = highest = s.placement.offset();
    } else {
      lowest = std::min(lowest, s.placement.offset());
      highest = std::max(highest, s.placement.offset());
    }
  }
  EXPECT_LT(highest - lowest, 0.001 * kRate) << "the offset wandered";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamPlacementPace,
    ::testing::Values(PaceCase{"SdlBuffer256OnTime", 256, {0}}, PaceCase{"StreamQuarter768OnTime", 192, {0}},
                      PaceCase{"StreamQuarter768Jitter2ms", 192, {0, 2000, 500, 1500, 0, 0, 2000}},
                      PaceCase{"Buffer1024Jitter3ms", 1024, {0, 3000, 0, 1000}}),
    testing_support::CaseName{});

TEST(StreamPlacement, ADeviceSlowerThanTheClockIsFollowedAQuarterSampleARequest) {
  Stream s;
  // 1 % slow: each request comes 1 % later than its samples' time.
  Micros now = 1000000;
  s.request(192, now);
  const double first_offset = s.placement.offset();
  for (int i = 0; i < 100; ++i) {
    now += samples_to_us(192 * 1.01);
    s.request(192, now);
    EXPECT_GE(s.placement.place(now), static_cast<double>(s.first + kReach));
  }
  // Followed slowly, never jumping: a quarter sample a request at most.
  EXPECT_LT(s.placement.offset(), first_offset);
  EXPECT_GE(s.placement.offset(), first_offset - 100 * StreamPlacement::kSlideSamples - 1e-9);
}

TEST(StreamPlacement, AStallIsTakenAfreshAndSoIsAReset) {
  Stream s;
  s.request(192, 1000000);
  const double before = s.placement.offset();
  // The stream asks again half a second late: its samples no longer match the clock by far.
  s.request(192, 1500000);
  EXPECT_LT(s.placement.offset(), before - StreamPlacement::kStallSeconds * kRate);
  EXPECT_DOUBLE_EQ(s.placement.place(1500000), static_cast<double>(s.first) + kReach + kMargin);
  // Reset (the stream paused): taken afresh at the next request, wherever that is.
  s.placement.reset();
  EXPECT_FALSE(s.placement.anchored());
  s.request(768, 1510000);
  EXPECT_TRUE(s.placement.anchored());
  EXPECT_DOUBLE_EQ(s.placement.place(1510000), static_cast<double>(s.first) + kReach + kMargin);
}

// A stream that resumes (or a device that opens) after a tone was asked for: the waiting change would
// land before the samples being rendered and be moved, cutting its tone short; instead the offset is taken
// late enough for it, and the tone's end keeps its distance.
TEST(StreamPlacement, TakenAfreshWithAChangeWaitingKeepsThatChangesPlaceOpen) {
  Stream s;
  s.request(192, 1000000);
  s.placement.reset();
  const Micros tone_at = 2000000;
  // The stream's next request comes 20 ms after the tone was asked for, for 192 samples (4 ms).
  const std::int64_t first = s.first;
  s.request(192, tone_at + 20000, tone_at);
  EXPECT_DOUBLE_EQ(s.placement.place(tone_at), static_cast<double>(first + kReach));
  EXPECT_DOUBLE_EQ(s.placement.place(tone_at + 50000) - s.placement.place(tone_at), 0.05 * kRate);
  // A waiting change recent enough changes nothing.
  Stream t;
  t.request(192, 1000000, 1000000 - 1000);
  EXPECT_DOUBLE_EQ(t.placement.place(1000000), 192 + kReach + kMargin);
}

}  // namespace

// The real-time pacer of the window and the browser backends, on a fake clock: when a frame is wanted and may
// go out, and how `run_until` sleeps, serves the backend and moves the game's clock.
#include "backends/common/pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "support/case_name.h"

namespace {

using backends::common::Pacer;
using platform::Micros;

constexpr Micros kGap = 4000;
constexpr Micros kLead = Pacer::kLead;
constexpr Micros kLimit = Pacer::kBehindLimit;

// A backend on a fake clock: a sleep ends exactly when asked (or `oversleep` later); serving shows a frame
// when one is wanted and may go out.
class FakeRealTime final : public backends::common::RealTime {
 public:
  explicit FakeRealTime(Pacer& pacer) : pacer_(pacer) {}

  Micros real_now() override { return real; }
  void sleep_until(Micros until) override {
    sleeps.push_back(until);
    // Input that stops the game comes during the sleep: the sleep ends there.
    if (!input_at.empty() && input_at.front() > real && input_at.front() < until) {
      real = input_at.front();
      input_at.erase(input_at.begin());
      return;
    }
    real = std::max(real, until) + oversleep;
  }
  bool stopping() override { return stop_after_serves >= 0 && served >= stop_after_serves; }
  void serve() override {
    ++served;
    if (own && real >= *own) own.reset();
    if (frame_wanted() && pacer_.frame_may_go(real)) {
      pacer_.frame_shown(generation, real);
      frames.push_back(real);
    }
  }
  bool frame_wanted() override { return pacer_.frame_wanted(visible, generation); }
  Micros own_wake(Micros wake, Micros at) override {
    own_asked_at.push_back(at);
    return own ? std::min(wake, *own) : wake;
  }

  Micros real = 0;
  Micros oversleep = 0;
  bool visible = true;
  std::uint64_t generation = 1;
  std::optional<Micros> own;  // when the backend's own work is due; done when served then
  std::vector<Micros> sleeps;
  std::vector<Micros> frames;
  std::vector<Micros> own_asked_at;
  std::vector<Micros> input_at;  // real times at which input cuts a sleep short
  int stop_after_serves = -1;    // the game is to stop once the backend has been served this often
  int served = 0;

 private:
  Pacer& pacer_;
};

TEST(PacerFrames, AreWantedOnlyForAChangeThatCanBeSeen) {
  Pacer p(kGap);
  EXPECT_FALSE(p.frame_wanted(false, 1)) << "nothing to see on";
  EXPECT_TRUE(p.frame_wanted(true, 1)) << "no frame yet";
  p.frame_shown(1, 100);
  EXPECT_FALSE(p.frame_wanted(true, 1)) << "never a frame without a change";
  EXPECT_TRUE(p.frame_wanted(true, 2));
  EXPECT_FALSE(p.frame_wanted(false, 2)) << "hidden or minimised";
  p.redraw();
  EXPECT_TRUE(p.frame_wanted(true, 1)) << "the whole picture again";
  EXPECT_FALSE(p.frame_wanted(false, 1));
  p.frame_shown(1, 200);
  EXPECT_FALSE(p.frame_wanted(true, 1)) << "the redraw was shown";
  p.start_over();
  EXPECT_TRUE(p.frame_wanted(true, 1)) << "a new window";
}

TEST(PacerFrames, TheFirstGoesAtOnceTheNextAFrameGapAfterTheOneBefore) {
  Pacer p(kGap);
  EXPECT_TRUE(p.frame_may_go(0));
  EXPECT_TRUE(p.frame_may_go(-5)) << "the first at once, whatever the time";
  p.frame_shown(1, 10000);
  EXPECT_EQ(p.next_frame(), 10000 + kGap);
  EXPECT_FALSE(p.frame_may_go(10000));
  EXPECT_FALSE(p.frame_may_go(10000 + kGap - 1));
  EXPECT_TRUE(p.frame_may_go(10000 + kGap));
  p.redraw();
  EXPECT_FALSE(p.frame_may_go(10001)) << "a redraw keeps the gap";
  p.start_over();
  EXPECT_TRUE(p.frame_may_go(10001)) << "a new window shows at once";
}

TEST(PacerFrames, KnowWhichGenerationIsShowing) {
  Pacer p(kGap);
  EXPECT_FALSE(p.shown_any());
  EXPECT_FALSE(p.showing(0));
  p.frame_shown(7, 0);
  EXPECT_TRUE(p.shown_any());
  EXPECT_TRUE(p.showing(7));
  EXPECT_FALSE(p.showing(8));
  p.start_over();
  EXPECT_FALSE(p.showing(7)) << "after a start over the picture is gone";
}

// --- run_until: where the game's clock is against real time, and what the backend does meanwhile.

struct RunCase {
  const char* name;
  Micros real;                 // real time when the clock's move comes
  Micros now;                  // the game's clock
  bool frame_wanted;           // a change waits to be shown (the last frame went out at real time 0)
  std::optional<Micros> own;   // the backend's own work is due then
  Micros oversleep;            // each sleep ends this much late
  std::vector<Micros> sleeps;  // the times slept until
  std::vector<Micros> frames;  // the frames shown on the way
  Micros returns;              // the clock's new time
};

class PacerRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(PacerRun, SleepsServesAndMovesTheClock) {
  const RunCase& c = GetParam();
  Pacer pacer(kGap);
  pacer.frame_shown(1, 0);
  FakeRealTime backend(pacer);
  backend.real = c.real;
  backend.generation = c.frame_wanted ? 2 : 1;
  backend.own = c.own;
  backend.oversleep = c.oversleep;
  EXPECT_EQ(pacer.run_until(backend, c.now), c.returns);
  EXPECT_EQ(backend.sleeps, c.sleeps);
  EXPECT_EQ(backend.frames, c.frames);
  EXPECT_EQ(backend.served, static_cast<int>(c.sleeps.size())) << "the backend is served after each sleep";
}

INSTANTIATE_TEST_SUITE_P(
    Clock, PacerRun,
    ::testing::Values(
        RunCase{"InStepNeverSleeps", 50000, 50000, false, {}, 0, {}, {}, 50000},
        RunCase{"AheadByTheLeadNeverSleeps", 0, kLead, false, {}, 0, {}, {}, kLead},
        RunCase{
            "AheadByMoreSleepsUntilTheClocksTime", 0, kLead + 1, false, {}, 0, {kLead + 1}, {}, kLead + 1},
        RunCase{"AWantedFrameWakesItOnTheWay", 1000, 20000, true, {}, 0, {kGap, 20000}, {kGap}, 20000},
        RunCase{"AFrameDueAfterTheClocksTimeWaits", 1000, 3500, true, {}, 0, {3500}, {}, 3500},
        RunCase{"AFrameThatMayGoAtOnceGoesFirst", 30000, 50000, true, {}, 0, {kGap, 50000}, {30000}, 50000},
        RunCase{"OwnWorkWakesItOnTheWay", 1000, 20000, false, Micros{9000}, 0, {9000, 20000}, {}, 20000},
        RunCase{
            "OwnWorkBeforeAFrame", 1000, 20000, true, Micros{3000}, 0, {3000, kGap, 20000}, {kGap}, 20000},
        RunCase{"BehindByTheLimitKeepsItsOwnPace", kLimit, 0, false, {}, 0, {}, {}, 0},
        RunCase{"FurtherBehindJumpsToRealTime", kLimit + 1, 0, false, {}, 0, {}, {}, kLimit + 1},
        RunCase{"ASleepLateByTheLimitKeepsThePace", 0, 20000, false, {}, kLimit, {20000}, {}, 20000},
        RunCase{
            "ASleepLaterJumpsToRealTime", 0, 20000, false, {}, kLimit + 1, {20000}, {}, 20000 + kLimit + 1}),
    testing_support::CaseName());

TEST(PacerSleeps, AsksTheBackendForItsOwnWorkAtEachWakeWithRealTimeThen) {
  Pacer pacer(kGap);
  pacer.frame_shown(1, 0);
  FakeRealTime backend(pacer);
  backend.real = 1000;
  backend.generation = 2;
  EXPECT_EQ(pacer.run_until(backend, 20000), 20000);
  EXPECT_EQ(backend.own_asked_at, (std::vector<Micros>{1000, kGap}));
}

TEST(PacerSleeps, AFrameThatCannotBeSeenNeverWakesIt) {
  Pacer pacer(kGap);
  pacer.frame_shown(1, 0);
  FakeRealTime backend(pacer);
  backend.real = 1000;
  backend.generation = 2;
  backend.visible = false;
  EXPECT_EQ(pacer.run_until(backend, 20000), 20000);
  EXPECT_EQ(backend.sleeps, (std::vector<Micros>{20000}));
  EXPECT_TRUE(backend.frames.empty());
}

// Once the game is to stop (the window closed during the wait) the clock waits no more.
TEST(PacerSleeps, AGameToStopWaitsNoMore) {
  Pacer pacer(kGap);
  pacer.frame_shown(1, 0);
  FakeRealTime backend(pacer);
  backend.input_at = {300000};
  backend.stop_after_serves = 1;
  EXPECT_EQ(pacer.run_until(backend, 1000000000), 1000000000);
  EXPECT_EQ(backend.sleeps, (std::vector<Micros>{1000000000}));
  EXPECT_EQ(backend.real, 300000);
  backend.sleeps.clear();
  EXPECT_EQ(pacer.run_until(backend, 2000000000), 2000000000);
  EXPECT_TRUE(backend.sleeps.empty()) << "a later wait does not sleep at all";
}

// --- A wait for input: at the latest its longest, or when the next frame may go out.

struct WaitCase {
  const char* name;
  bool frame_wanted;
  Micros real;
  Micros longest;
  Micros wake;
};

class PacerInputWake : public ::testing::TestWithParam<WaitCase> {};

TEST_P(PacerInputWake, IsTheLongestWaitOrTheNextFrame) {
  const WaitCase& c = GetParam();
  Pacer pacer(kGap);
  pacer.frame_shown(1, 10000);
  EXPECT_EQ(pacer.input_wake(c.frame_wanted, c.real, c.longest), c.wake);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, PacerInputWake,
    ::testing::Values(WaitCase{"NothingToShowWaitsTheLongest", false, 11000, 1000000, 1011000},
                      WaitCase{"AFrameWantedWakesWhenItMayGo", true, 11000, 1000000, 10000 + kGap},
                      WaitCase{"AFrameOverdueWakesAtOnce", true, 20000, 1000000, 10000 + kGap},
                      WaitCase{"AFrameLaterThanTheLongestWaitsTheLongest", true, 11000, 2000, 13000}),
    testing_support::CaseName());

}  // namespace

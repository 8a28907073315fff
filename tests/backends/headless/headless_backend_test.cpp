// The headless backend's pieces on their own: the script of timed events, and what the backend tells its
// observer.
#include "backends/headless/headless_backend.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/exit.h"
#include "platform/machine.h"
#include "session/input_script.h"
#include "support/recording_observer.h"

namespace {

using platform::Micros;
using session::InputScript;
using session::ScriptEvent;

// The event's own kind is not set here, so these tests rely on its default being an input event.
// The stroke's scan code is 0, as only the character is looked at.
ScriptEvent key_at(Micros at, std::uint8_t ch) {
  ScriptEvent ev;
  ev.at = at;
  ev.input.kind = platform::InputEvent::Kind::key;
  ev.input.key = platform::KeyStroke{ch, 0};
  return ev;
}

// The opposite of a key event: the kind is set and the input stays at its default, because a
// snapshot carries only its time and name.
ScriptEvent snap_at(Micros at, std::string name) {
  ScriptEvent ev;
  ev.at = at;
  ev.kind = ScriptEvent::Kind::snap;
  ev.name = std::move(name);
  return ev;
}

TEST(InputScript, TellsWhenTheNextEventComesUntilItIsExhausted) {
  platform::Machine m(nullptr);
  testing_support::RecordingObserver observed;
  InputScript script({key_at(1000, 'a'), key_at(5000, 'b')});
  EXPECT_EQ(script.events_left(), 2u);
  EXPECT_EQ(script.next_at(), 1000);
  EXPECT_FALSE(script.exhausted());
  // One microsecond before the first event nothing is due: the time asked for comes back unchanged
  // and no key is queued. At exactly 1000 the event counts as due, so the bound is inclusive.
  EXPECT_EQ(script.run_until(m, 999, observed), 999);
  EXPECT_FALSE(m.keys.pending());
  EXPECT_EQ(script.run_until(m, 1000, observed), 1000);
  EXPECT_EQ(script.next_at(), 5000);
  EXPECT_EQ(script.events_left(), 1u);
  // Waiting does not stop at 2000 but jumps to the next event, returning its time, 5000, with that
  // key already handed over.
  EXPECT_EQ(script.wait_for_input(m, 2000, observed), 5000);
  EXPECT_TRUE(script.exhausted());
  EXPECT_EQ(script.next_at(), std::nullopt);
  EXPECT_EQ(script.events_left(), 0u);
  // Nothing has read the keys, so both are still queued.
  EXPECT_EQ(m.keys.size(), 2u);
  // With no event left, no input could ever end the wait, so it throws instead of hanging.
  EXPECT_THROW(script.wait_for_input(m, 5000, observed), host::Stall);
}

TEST(InputScript, HandsInputToTheMachineAndSnapshotsToTheObserverInOrder) {
  platform::Machine m(nullptr);
  testing_support::RecordingObserver observed;
  std::vector<std::string> snaps;
  // The digit after the name tells whether a key was pending when the snapshot was taken, which
  // makes the order of events visible in the strings.
  observed.on_snap = [&](const std::string& name, const platform::Machine& at) {
    EXPECT_EQ(&at, &m);
    snaps.push_back(name + ":" + std::to_string(m.keys.pending() ? 1 : 0));
  };
  // Three events share time 0, so only their place in the list orders them: "before" sees no key,
  // then 'x' arrives, then "after" sees it.
  InputScript script({snap_at(0, "before"), key_at(0, 'x'), snap_at(0, "after"), snap_at(10, "later")});
  script.run_until(m, 0, observed);
  EXPECT_EQ(snaps, (std::vector<std::string>{"before:0", "after:1"}));
  ASSERT_TRUE(m.keys.pending());
  // Reading takes the only key out, which is why the later snapshot expects 0.
  EXPECT_EQ(m.keys.read(), 'x');
  script.run_until(m, 10, observed);
  EXPECT_EQ(snaps.back(), "later:0");
}

// The run-on is counted from the clock's time when the last event came: at its own time, or later when
// the clock passed it in one step (a delay), as a recording of the run then holds it.
TEST(InputScript, RunningOnPastTheLastEventLongerThanTheLimitStalls) {
  struct Case {
    const char* name;
    Micros comes_at;  // the clock's first time at or past the event
  };
  for (const Case& c : {Case{"at its time", 1000}, Case{"late, at the end of a delay", 3000}}) {
    platform::Machine m(nullptr);
    testing_support::RecordingObserver observed;
    InputScript script({key_at(1000, 'a')});
    script.run_on_limit = 5000;
    EXPECT_EQ(script.run_until(m, c.comes_at, observed), c.comes_at) << c.name;
    // The limit itself is still allowed and one microsecond more stalls. For the late case the
    // count starts at 3000, not at the event's 1000, so 8000 passes and 8001 throws.
    EXPECT_EQ(script.run_until(m, c.comes_at + 5000, observed), c.comes_at + 5000) << c.name;
    EXPECT_THROW(script.run_until(m, c.comes_at + 5001, observed), host::Stall) << c.name;
  }
}

TEST(InputScript, ManyCallsAtOneInstantGoOnToTheNextEvent) {
  platform::Machine m(nullptr);
  testing_support::RecordingObserver observed;
  InputScript script({key_at(7000, 'a')});
  Micros now = 100;
  int calls = 0;
  // Each call gets back the time the last one returned, as a program polling without letting time
  // pass would. The cap of 1000 ends the loop if the clock never moves.
  while (now == 100 && calls < 1000) {
    now = script.run_until(m, now, observed);
    ++calls;
  }
  EXPECT_EQ(now, 7000);
  EXPECT_EQ(calls, 257);  // the first call at the instant, then the limit of 256
  EXPECT_TRUE(m.keys.pending());
}

TEST(HeadlessBackend, TellsItsObserverWhatTheProgramShows) {
  testing_support::RecordingObserver observed;
  // The backend holds only a pointer to the observer, so the observer is declared first and
  // outlives it.
  backends::headless::HeadlessBackend backend(InputScript(), platform::TimeOfDay{}, &observed);
  platform::Machine m(&backend);
  // An empty status means success; a value would carry the reason for a failure.
  EXPECT_FALSE(backend.enter_graphics(m).has_value());
  EXPECT_TRUE(observed.in_graphics);
  backend.cursor(true);
  EXPECT_TRUE(observed.cursor_shown);
  backend.speaker(40, 1193);
  // A divisor of 0 must reach the observer as an entry of its own, not be dropped.
  backend.speaker(90, 0);
  ASSERT_EQ(observed.speaker_log.size(), 2u);
  EXPECT_EQ(observed.speaker_log[0].at, 40);
  EXPECT_EQ(observed.speaker_log[0].divisor, 1193u);
  EXPECT_EQ(observed.speaker_log[1].divisor, 0u);
  backend.leave_graphics();
  EXPECT_FALSE(observed.in_graphics);
  // Bytes above 0x7F have to arrive unchanged.
  backend.text_line(3, 1, "K\x94sz\x94n\x94m");
  EXPECT_EQ(observed.text_lines, (std::vector<std::string>{"K\x94sz\x94n\x94m"}));
  backend.finish(100, 7);
  EXPECT_EQ(observed.finished_code, 7);
}

TEST(HeadlessBackend, RunsWithoutAnObserver) {
  // The snapshot at time 0 makes the run below reach an event that would go to an observer, though
  // there is none.
  backends::headless::HeadlessBackend backend(InputScript({snap_at(0, "nobody")}),
                                              platform::TimeOfDay{1, 2, 3, 4});
  platform::Machine m(&backend);
  EXPECT_FALSE(backend.enter_graphics(m).has_value());
  EXPECT_EQ(backend.run_until(m, 0), 0);
  backend.speaker(0, 100);
  backend.text_line(1, 1, "line");
  backend.leave_graphics();
  backend.finish(0, 0);
  // The clock starts at 3 seconds and 4 hundredths; 1,230,000 microseconds add 1.23 s, and 3.04 +
  // 1.23 = 4.27.
  EXPECT_EQ(backend.time_of_day(1'230'000).seconds, 4);
  EXPECT_EQ(backend.time_of_day(1'230'000).hundredths, 27);
}

TEST(HeadlessBackend, WithoutADisplayGivesItsReason) {
  backends::headless::HeadlessBackend backend;
  backend.display_available = false;
  backend.no_display_reason = "none here";
  EXPECT_EQ(host::reason_of(backend.probe_display()), "none here");
  platform::Machine m(&backend);
  // Entering graphics must fail too, not only the probe.
  EXPECT_TRUE(backend.enter_graphics(m).has_value());
}

}  // namespace

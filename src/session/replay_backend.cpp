#include "session/replay_backend.h"

#include <algorithm>
#include <utility>

#include "platform/time_of_day.h"
#include "session/observer.h"

namespace session {
namespace {

// While the recording still has events, a wait for them is cut into steps this long, so that the viewer's
// key ends the run soon even during a long pause of the recording.
constexpr platform::Micros kWaitStep = 50000;

}  // namespace

ReplayBackend::ReplayBackend(platform::Backend& shown, InputScript script, platform::TimeOfDay start)
    : shown_(shown), script_(std::move(script)), start_(start) {
  // The run goes on for as long as the viewer watches.
  script_.run_on_limit = platform::Micros{1} << 62;
}

platform::Micros ReplayBackend::play(platform::Machine& m, platform::Micros now, bool wait,
                                     platform::Micros shown_at) {
  playing_ = true;
  platform::Micros after = now;
  try {
    after = wait ? script_.wait_for_input(m, now, no_observer()) : script_.run_until(m, now, no_observer());
  } catch (...) {
    playing_ = false;
    throw;
  }
  playing_ = false;
  // A skip of the recording is a jump of the clock: shown as one, not waited out (a wait's own way to its
  // event has been waited out already).
  if (after > shown_at) shown_.clock_jumped(shown_at, after);
  return after;
}

// The other backend keeps the pace of real time. While the recording plays, the clock and the calls are
// the headless runner's: the clock never jumps where the other backend fell behind (a replay that is late
// catches up without waiting), only where the recording's skips say, and a wait goes on to the next event
// in one call, so that the program takes every event at the same look at the clock and every draw from
// the time of day is the recording's. Once the recording has run out, the other backend goes on alone:
// the script's rules for a run that has run out (it stalls) are not the window's.
platform::Micros ReplayBackend::run_until(platform::Machine& m, platform::Micros now) {
  const platform::Micros shown = shown_.run_until(m, now);
  // Once the recording has run out the window goes on in real time alone: the script's rules for a run
  // that has run out (it stalls) are not the window's. Until then the clock is the recording's, whatever
  // the window's real time says: a viewer that lags catches up, and every event comes at its time and
  // call, so the game takes the recorded path to the last random draw. What the last event sets going
  // (the farewell and the end, when it quits) keeps the recording's clock too, up to the game's next wait
  // for input: a viewer that lags at the very end does not move it.
  if (script_.exhausted()) {
    tell_if_ended();
    return keeps_recordings_clock_ ? now : shown;
  }
  return play(m, now, false, now);
}

void ReplayBackend::tell_if_ended() {
  if (!on_end_) return;
  const std::function<void()> told = std::move(on_end_);
  on_end_ = nullptr;
  told();
}

platform::Micros ReplayBackend::wait_for_input(platform::Machine& m, platform::Micros now) {
  const std::optional<platform::Micros> next = script_.next_at();
  if (!next) {
    tell_if_ended();
    keeps_recordings_clock_ = false;
    return shown_.wait_for_input(m, now);
  }
  // Real time goes on to the event in steps, so that the viewer's key ends the run soon even during a
  // long pause of the recording.
  const platform::Micros target = std::max(now, *next);
  for (platform::Micros t = now; t < target && !m.quit_requested();) {
    t = std::min(target, t + kWaitStep);
    shown_.run_until(m, t);
  }
  if (m.quit_requested()) return now;
  return play(m, now, true, target);
}

platform::TimeOfDay ReplayBackend::time_of_day(platform::Micros now) {
  return add_time(start_, now);
}

std::optional<platform::InputEvent> ReplayBackend::filter(const platform::InputEvent& ev) {
  if (playing_) return ev;
  switch (ev.kind) {
    case platform::InputEvent::Kind::quit:
      return ev;
    case platform::InputEvent::Kind::button_down:
      if (!end_on_press_) return std::nullopt;
      [[fallthrough]];
    case platform::InputEvent::Kind::key: {
      ended_by_viewer_ = true;
      platform::InputEvent quit;
      quit.kind = platform::InputEvent::Kind::quit;
      return quit;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace session

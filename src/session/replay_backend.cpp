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

platform::Micros ReplayBackend::play(platform::Machine& m, platform::Micros now) {
  playing_ = true;
  platform::Micros after = now;
  try {
    after = script_.run_until(m, now, no_observer());
  } catch (...) {
    playing_ = false;
    throw;
  }
  playing_ = false;
  // A skip of the recording is a jump of the clock: shown as one, not waited out.
  if (after > now) shown_.clock_jumped(now, after);
  return after;
}

platform::Micros ReplayBackend::run_until(platform::Machine& m, platform::Micros now) {
  const platform::Micros shown = shown_.run_until(m, now);
  // Once the recording has run out the window goes on in real time alone: the script's rules for a run
  // that has run out (it stalls) are not the window's. Until then the clock is the recording's, whatever
  // the window's real time says: a viewer that lags catches up, and every event comes at its time and
  // call, so the game takes the recorded path to the last random draw.
  if (script_.exhausted()) return shown;
  return play(m, now);
}

platform::Micros ReplayBackend::wait_for_input(platform::Machine& m, platform::Micros now) {
  const std::optional<platform::Micros> next = script_.next_at();
  if (!next) return shown_.wait_for_input(m, now);
  const platform::Micros until = std::min(std::max(now, *next), now + kWaitStep);
  shown_.run_until(m, until);
  return play(m, until);
}

platform::TimeOfDay ReplayBackend::time_of_day(platform::Micros now) {
  return add_time(start_, now);
}

std::optional<platform::InputEvent> ReplayBackend::filter(const platform::InputEvent& ev) {
  if (playing_) return ev;
  switch (ev.kind) {
    case platform::InputEvent::Kind::quit:
      return ev;
    case platform::InputEvent::Kind::key: {
      platform::InputEvent quit;
      quit.kind = platform::InputEvent::Kind::quit;
      return quit;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace session

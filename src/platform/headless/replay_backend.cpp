#include "platform/headless/replay_backend.h"

#include <algorithm>
#include <utility>

#include "platform/headless/observer.h"
#include "platform/time_of_day.h"

namespace platform::headless {
namespace {

// While the recording still has events, a wait for them is cut into steps this long, so that the viewer's
// key ends the run soon even during a long pause of the recording.
constexpr Micros kWaitStep = 50000;

}  // namespace

ReplayBackend::ReplayBackend(Backend& shown, InputScript script, TimeOfDay start)
    : shown_(shown), script_(std::move(script)), start_(start) {
  // The run goes on for as long as the viewer watches.
  script_.run_on_limit = Micros{1} << 62;
}

Micros ReplayBackend::play(Machine& m, Micros now) {
  // Once the recording has run out the window goes on in real time alone: the script's rules for a run
  // that has run out (it stalls) are not the window's.
  if (script_.exhausted()) return now;
  playing_ = true;
  try {
    now = script_.run_until(m, now, no_observer());
  } catch (...) {
    playing_ = false;
    throw;
  }
  playing_ = false;
  return now;
}

Micros ReplayBackend::run_until(Machine& m, Micros now) {
  return play(m, shown_.run_until(m, now));
}

Micros ReplayBackend::wait_for_input(Machine& m, Micros now) {
  const std::optional<Micros> next = script_.next_at();
  if (!next) return shown_.wait_for_input(m, now);
  const Micros until = std::min(std::max(now, *next), now + kWaitStep);
  return play(m, shown_.run_until(m, until));
}

TimeOfDay ReplayBackend::time_of_day(Micros now) {
  return add_time(start_, now);
}

std::optional<InputEvent> ReplayBackend::filter(const InputEvent& ev) {
  if (playing_) return ev;
  switch (ev.kind) {
    case InputEvent::Kind::quit:
      return ev;
    case InputEvent::Kind::key: {
      InputEvent quit;
      quit.kind = InputEvent::Kind::quit;
      return quit;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace platform::headless

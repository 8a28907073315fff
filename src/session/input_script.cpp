#include "session/input_script.h"

#include <algorithm>
#include <utility>

#include "host/exit.h"
#include "platform/machine.h"
#include "session/observer.h"

namespace session {

InputScript::InputScript(EventList events) : events_(std::move(events)) {}

void InputScript::add(const ScriptEvent& ev) {
  events_.push_back(ev);
}

const ScriptEvent& InputScript::next_event() const {
  if (!next_read_) {
    next_offset_ = events_.read(next_offset_, passed_at_, next_event_);
    next_read_ = true;
  }
  return next_event_;
}

void InputScript::pass() {
  passed_at_ = next_event_.at;
  next_read_ = false;
  ++next_;
}

std::optional<platform::Micros> InputScript::next_at() const {
  if (exhausted()) return std::nullopt;
  return next_event().at;
}

void InputScript::fire(platform::Machine& m, const ScriptEvent& ev, HeadlessObserver& observer) {
  if (ev.kind == ScriptEvent::Kind::snap) {
    observer.snapshot(ev.name, m);
    return;
  }
  m.deliver(ev.input);
}

bool InputScript::due(const ScriptEvent& ev, const platform::Machine& m, platform::Micros now) {
  return ev.at < now || (ev.at == now && m.calls_at(now) >= ev.call);
}

platform::Micros InputScript::run_until(platform::Machine& m, platform::Micros now,
                                        HeadlessObserver& observer) {
  if (now != spin_at_) {
    spin_at_ = now;
    spin_count_ = 0;
  } else if (++spin_count_ >= kSpinLimit) {
    spin_count_ = 0;
    return wait_for_input(m, now, observer);
  }
  while (!exhausted() && due(next_event(), m, now)) {
    const ScriptEvent ev = next_event();
    pass();
    if (ev.kind == ScriptEvent::Kind::skip) {
      now = std::max(now, ev.to);
    } else {
      fire(m, ev, observer);
    }
    passed_clock_ = now;
  }
  // A skip leaves the clock where a jump to the next event leaves it: the looks at the new time are counted
  // from there, so a recording of the jump replays to the same count.
  if (now != spin_at_) {
    spin_at_ = now;
    spin_count_ = 0;
  }
  // The run-on is counted from the clock's time when the last event came (an event due during a delay comes
  // at its end; a skip comes where it goes on to), which a recording of the run holds as the event's time.
  if (exhausted() && now - passed_clock_ > run_on_limit) throw host::Stall{};
  return now;
}

platform::Micros InputScript::wait_for_input(platform::Machine& m, platform::Micros now,
                                             HeadlessObserver& observer) {
  if (exhausted()) throw host::Stall{};
  const ScriptEvent& next = next_event();
  const platform::Micros at = std::max(now, next.at);
  // A skip comes at the next look, as a jump of the clock of its own: the wait only reaches its time, so a
  // recording of the run holds the jump, and its replay makes it at the same look.
  if (next.kind == ScriptEvent::Kind::skip && at > now) return at;
  return run_until(m, at, observer);
}

}  // namespace session

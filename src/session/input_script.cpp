#include "session/input_script.h"

#include <algorithm>
#include <utility>

#include "platform/exit.h"
#include "platform/machine.h"
#include "session/observer.h"

namespace session {

InputScript::InputScript(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

void InputScript::add(ScriptEvent ev) {
  events_.push_back(std::move(ev));
}

std::optional<platform::Micros> InputScript::next_at() const {
  if (exhausted()) return std::nullopt;
  return events_[next_].at;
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
  while (next_ < events_.size() && due(events_[next_], m, now)) {
    const ScriptEvent& ev = events_[next_++];
    if (ev.kind == ScriptEvent::Kind::skip) {
      now = std::max(now, ev.to);
      continue;
    }
    fire(m, ev, observer);
  }
  if (exhausted()) {
    const platform::Micros last = events_.empty() ? 0 : events_.back().at;
    if (now - last > run_on_limit) throw platform::Stall{};
  }
  return now;
}

platform::Micros InputScript::wait_for_input(platform::Machine& m, platform::Micros now,
                                             HeadlessObserver& observer) {
  if (exhausted()) throw platform::Stall{};
  const platform::Micros at = std::max(now, events_[next_].at);
  return run_until(m, at, observer);
}

}  // namespace session

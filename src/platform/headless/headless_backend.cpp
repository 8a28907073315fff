/*
 * Passes the machine's calls on to two helpers: input and the passage of virtual time come from
 * the script, and what the program shows goes to the observer. The script is handed the observer
 * at each call as well, so that it can report to it while it runs. The time of day is reckoned
 * from the start time and the virtual clock alone.
 */
#include "platform/headless/headless_backend.h"

#include <utility>

#include "platform/machine.h"

namespace platform::headless {

// A null observer is replaced by no_observer(), so the other methods can use the reference without
// a check.
HeadlessBackend::HeadlessBackend(InputScript script, TimeOfDay start, HeadlessObserver* observer)
    : script_(std::move(script)), start_(start), observer_(observer != nullptr ? *observer : no_observer()) {}

Status HeadlessBackend::probe_display() {
  if (display_available) return std::nullopt;
  return failure(no_display_reason);
}

Status HeadlessBackend::enter_graphics(Machine& /*m*/) {
  if (!display_available) return failure("no display");
  observer_.graphics(true);
  return std::nullopt;
}

Micros HeadlessBackend::run_until(Machine& m, Micros now) {
  return script_.run_until(m, now, observer_);
}

Micros HeadlessBackend::wait_for_input(Machine& m, Micros now) {
  return script_.wait_for_input(m, now, observer_);
}

void HeadlessBackend::speaker(Micros at, std::uint32_t divisor) {
  observer_.speaker(at, divisor);
}

void HeadlessBackend::cursor(bool visible) {
  observer_.cursor(visible);
}

TimeOfDay HeadlessBackend::time_of_day(Micros now) {
  return add_time(start_, now);
}

void HeadlessBackend::leave_graphics() {
  observer_.graphics(false);
}

void HeadlessBackend::text_line(int /*column*/, int /*row*/, std::string_view cp437_text) {
  observer_.text_line(cp437_text);
}

void HeadlessBackend::finish(Micros /*now*/, int code) {
  observer_.finished(code);
}

}  // namespace platform::headless

/*
 * Runs the program with no real display, clock or input device. The script supplies input and
 * moves the time: run_until() and wait_for_input() pass it the machine, the current time and the
 * observer, and return the time it gives back. Screen, speaker, cursor and text calls go on to the
 * observer.
 */
#include "backends/headless/headless_backend.h"

#include <utility>

#include "host/exit.h"
#include "host/stop_signal.h"
#include "platform/machine.h"

namespace backends::headless {

// A null observer is replaced by the shared one from no_observer(), so the other methods call
// observer_ without a check.
HeadlessBackend::HeadlessBackend(session::InputScript script, platform::TimeOfDay start,
                                 session::HeadlessObserver* observer)
    : script_(std::move(script)),
      start_(start),
      observer_(observer != nullptr ? *observer : session::no_observer()) {}

host::Status HeadlessBackend::probe_display() {
  if (display_available) return std::nullopt;
  return host::failure(no_display_reason);
}

host::Status HeadlessBackend::enter_graphics(platform::Machine& /*m*/) {
  if (!display_available) return host::failure("no display");
  observer_.graphics(true);
  return std::nullopt;
}

platform::Micros HeadlessBackend::run_until(platform::Machine& m, platform::Micros now) {
  // Looked at before the script goes on, so a stop signal ends the run as an exception carrying
  // its number.
  if (const int signal = host::take_stop_signal()) throw host::Stopped{signal};
  return script_.run_until(m, now, observer_);
}

platform::Micros HeadlessBackend::wait_for_input(platform::Machine& m, platform::Micros now) {
  if (const int signal = host::take_stop_signal()) throw host::Stopped{signal};
  return script_.wait_for_input(m, now, observer_);
}

void HeadlessBackend::speaker(platform::Micros at, std::uint32_t divisor) {
  observer_.speaker(at, divisor);
}

void HeadlessBackend::cursor(bool visible) {
  observer_.cursor(visible);
}

platform::TimeOfDay HeadlessBackend::time_of_day(platform::Micros now) {
  return add_time(start_, now);
}

void HeadlessBackend::leave_graphics() {
  observer_.graphics(false);
}

void HeadlessBackend::text_line(int /*column*/, int /*row*/, std::string_view cp437_text) {
  observer_.text_line(cp437_text);
}

// closing() comes first because it may change the code, as when a WAV file cannot be finished;
// finished() then gets the code that is returned.
int HeadlessBackend::finish(platform::Micros now, int code) {
  code = observer_.closing(now, code);
  observer_.finished(code);
  return code;
}

}  // namespace backends::headless

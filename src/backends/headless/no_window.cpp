/*
 * Refuses the display with a failure status, lets game time pass without sleeping, and throws
 * where input would be awaited, so only text lines get out.
 */
#include "backends/headless/no_window.h"

#include <string>

#include "backends/headless/headless_backend.h"
#include "host/exit.h"
#include "platform/cp437.h"

namespace backends::headless {

host::Status NoWindowBackend::probe_display() {
  return host::failure(std::string(kNoWindowReason));
}

host::Status NoWindowBackend::enter_graphics(platform::Machine& /*m*/) {
  return host::failure("no display");
}

platform::Micros NoWindowBackend::run_until(platform::Machine& /*m*/, platform::Micros now) {
  return now;
}

platform::Micros NoWindowBackend::wait_for_input(platform::Machine& /*m*/, platform::Micros /*now*/) {
  // Waiting would be for ever.
  throw host::Stall{};
}

// Counts from the run's clock alone, not the wall clock, so equal `now` gives equal times.
platform::TimeOfDay NoWindowBackend::time_of_day(platform::Micros now) {
  return platform::add_time(platform::TimeOfDay{}, now);
}

// Position is dropped, so lines appear in call order, each flushed at once.
void NoWindowBackend::text_line(int /*column*/, int /*row*/, std::string_view cp437_text) {
  out_ << platform::cp437_to_utf8(cp437_text) << '\n' << std::flush;
}

}  // namespace backends::headless

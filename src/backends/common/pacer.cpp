#include "backends/common/pacer.h"

#include <algorithm>

namespace backends::common {

void Pacer::frame_shown(std::uint64_t generation, platform::Micros real) {
  shown_ = generation;
  shown_any_ = true;
  redraw_ = false;
  last_frame_ = real;
}

platform::Micros Pacer::run_until(RealTime& backend, platform::Micros now) const {
  for (;;) {
    const platform::Micros real = backend.real_now();
    if (now - real <= kLead || backend.stopping()) break;
    // Sleep until the clock's time has come, or until a frame or the backend's own work is due on the way.
    platform::Micros wake = now;
    if (backend.frame_wanted()) wake = std::min(wake, next_frame());
    wake = backend.own_wake(wake, real);
    backend.sleep_until(wake);
    backend.serve();
    if (wake >= now) break;
  }
  const platform::Micros real = backend.real_now();
  return real - now > behind_limit_ ? real : now;
}

platform::Micros Pacer::input_wake(bool frame_wanted, platform::Micros real, platform::Micros longest) const {
  const platform::Micros wake = real + longest;
  return frame_wanted ? std::min(wake, next_frame()) : wake;
}

}  // namespace backends::common

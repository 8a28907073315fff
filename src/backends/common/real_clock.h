// Real time on the game's clock: microseconds since the backend started, less the jumps it was told to take
// as passed (a replay's skip). Read by the sound device's thread as well.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/types.h"

namespace backends::common {

class RealClock {
 public:
  using Steady = std::chrono::steady_clock;
  RealClock() : origin_(since_epoch()) {}
  platform::Micros now() const { return since_epoch() - origin_.load(std::memory_order_relaxed); }
  Steady::time_point at(platform::Micros t) const {
    return Steady::time_point(std::chrono::microseconds(origin_.load(std::memory_order_relaxed) + t));
  }
  // From now on the clock reads `by` more, as if that much time had passed at once.
  void jump(platform::Micros by) { origin_.fetch_sub(by, std::memory_order_relaxed); }

 private:
  static std::int64_t since_epoch() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Steady::now().time_since_epoch()).count();
  }
  std::atomic<std::int64_t> origin_;
};

}  // namespace backends::common

// Real time on the game's clock: microseconds since the backend started.
#pragma once

#include <chrono>

#include "platform/types.h"

namespace backends::sdl {

class RealClock {
 public:
  using Steady = std::chrono::steady_clock;
  RealClock() : origin_(Steady::now()) {}
  platform::Micros now() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - origin_).count();
  }
  Steady::time_point at(platform::Micros t) const { return origin_ + std::chrono::microseconds(t); }

 private:
  Steady::time_point origin_;
};

}  // namespace backends::sdl

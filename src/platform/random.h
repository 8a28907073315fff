// The game's random generator: a 32-bit linear congruential generator.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace platform {

class Random {
 public:
  std::uint32_t seed = 0;  // 0 when the program starts

  // A random integer in 0..n-1 (0 when n is 0).
  std::uint32_t next(std::uint32_t n) {
    seed = seed * 134775813u + 1u;
    return n == 0 ? 0 : (seed >> 16) % n;
  }

  // Low word: hours * 256 + minutes; high word: seconds * 256 + hundredths.
  void reseed(const TimeOfDay& t) {
    const auto low = static_cast<std::uint32_t>(t.hours * 256 + t.minutes) & 0xFFFFu;
    const auto high = static_cast<std::uint32_t>(t.seconds * 256 + t.hundredths) & 0xFFFFu;
    seed = (high << 16) | low;
  }
};

}  // namespace platform

// Basic types shared by the platform layer and its backends.
#pragma once

#include <cstdint>

namespace platform {

// Time on the game's clock, in microseconds since the program started.
using Micros = std::int64_t;

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr int kScreenPixels = kScreenWidth * kScreenHeight;

// The programmable interval timer that drives the PC speaker counts at 1193181 Hz.
constexpr std::uint32_t kTimerHz = 1193181;

// One palette entry; each component is 0..63, as the VGA's DAC took them.
struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct TimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;
};

}  // namespace platform

// Basic types shared by the platform layer and its backends.
#pragma once

#include <array>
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

// A palette component of the DAC's six bits as eight bits: c * 255 / 63, rounded (63 becomes 255).
constexpr std::uint8_t widen_6_to_8(std::uint8_t c) {
  return static_cast<std::uint8_t>(((c & 63u) * 255u + 31u) / 63u);
}

// The text style set by SETTEXTSTYLE.
struct TextStyle {
  int font = 0;  // 0 the built-in font, 1 triplex, 2 small
  int direction = 0;
  int size = 1;
};

// The screens of the game that a backend may follow as they begin (Backend::scene): the opening picture, the
// title menu, the board (a game's or the demonstration's) and a game's end screen.
enum class Scene : std::uint8_t { opening, menu, board, end_screen };

// The board as a backend may show it beside the picture (Backend::board): each cell's owner, by column 1..7
// from the left and row 1..8 from the bottom (index 0 unused), and the column the player's marker stands
// over while the player is to move (0: no move of the player's is waited for).
struct BoardView {
  enum Owner : std::uint8_t { empty = 0, player = 1, computer = 2 };
  std::array<std::array<std::uint8_t, 9>, 8> cells{};
  int marker = 0;
  friend bool operator==(const BoardView&, const BoardView&) = default;
};

struct TimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;
};

}  // namespace platform

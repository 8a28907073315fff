// A game pad through SDL's game controller API, as keys the game already knows: left and right (the pad or
// the left stick) as the marker's keys of the controls in use, the bottom face button (A) as space, the right
// one (B) and Back as Esc, Start as the menu's first line. Pads come and go while the game runs.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/key_queue.h"

namespace backends::sdl {

// How left and right on the pad move the marker: as the arrows (the comfort controls' keys) or as '-' and
// '+' (the classic game's, which has no arrows).
enum class PadMoves : std::uint8_t { plus_minus, arrows };

// The key a pad's button gives when pressed, if any.
std::optional<platform::KeyStroke> map_pad_button(std::uint8_t button, PadMoves moves);

// The left stick held left or right, as one key each time it is pushed past the threshold; it must come
// back near the middle before it counts again.
class PadStick {
 public:
  static constexpr int kPush = 16000;    // of 32767
  static constexpr int kRelease = 8000;  // back near the middle

  std::optional<platform::KeyStroke> move(int x, PadMoves moves);

 private:
  int held_ = 0;  // -1 left, 1 right, 0 neither
};

}  // namespace backends::sdl

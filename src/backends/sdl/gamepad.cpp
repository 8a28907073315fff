#include "backends/sdl/gamepad.h"

#include "platform/scan_codes.h"
#include "texts/texts.h"

namespace backends::sdl {
namespace {

platform::KeyStroke left(PadMoves moves) {
  return moves == PadMoves::arrows ? platform::key_without_character(platform::kScanLeft)
                                   : platform::KeyStroke{'-', platform::kScanMinus};
}

platform::KeyStroke right(PadMoves moves) {
  return moves == PadMoves::arrows ? platform::key_without_character(platform::kScanRight)
                                   : platform::KeyStroke{'+', platform::kScanEquals};
}

}  // namespace

std::optional<platform::KeyStroke> map_pad_button(std::uint8_t button, PadMoves moves) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return left(moves);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return right(moves);
    case SDL_CONTROLLER_BUTTON_A:
      return platform::kSpaceKey;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
      return platform::kEscKey;
    // With the comfort controls (whose column keys the arrows are), X takes a move pair back and Y puts it
    // back.
    case SDL_CONTROLLER_BUTTON_X:
      if (moves != PadMoves::arrows) return std::nullopt;
      return platform::KeyStroke{'u', platform::scan_of_character('u')};
    case SDL_CONTROLLER_BUTTON_Y:
      if (moves != PadMoves::arrows) return std::nullopt;
      return platform::KeyStroke{'r', platform::scan_of_character('r')};
    case SDL_CONTROLLER_BUTTON_START: {
      // The menu's first line: play. Its key in the game's own language, which every language's menu takes.
      const auto ch = static_cast<std::uint8_t>(texts::of(texts::kDefaultLanguage).keys.play.back());
      return platform::KeyStroke{ch, platform::scan_of_character(ch)};
    }
    default:
      return std::nullopt;
  }
}

std::optional<platform::KeyStroke> PadStick::move(int x, PadMoves moves) {
  // Until the stick is released nothing is given, not even for a jump to the other side: 16000
  // gives right, then 9000 and -20000 give nothing, 7999 releases without a key, and the next
  // -16000 gives left.
  if (held_ != 0) {
    if (x > -kRelease && x < kRelease) held_ = 0;
    return std::nullopt;
  }
  if (x <= -kPush) {
    held_ = -1;
    return left(moves);
  }
  if (x >= kPush) {
    held_ = 1;
    return right(moves);
  }
  return std::nullopt;
}

}  // namespace backends::sdl

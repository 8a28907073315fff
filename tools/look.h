// The look of the game's pictures: which palette entries hold which colours. The data generator paints
// with these, and the tests of the data files read the pictures back with them.
#pragma once

#include <array>
#include <cstdint>

#include "platform/types.h"

namespace tools::look {

// A run of palette entries holding one gradient, darkest first.
struct Ramp {
  int first;
  int count;
  constexpr std::uint8_t at(int i) const {
    return static_cast<std::uint8_t>(first + (i < 0 ? 0 : i >= count ? count - 1 : i));
  }
  constexpr bool holds(int colour) const { return colour >= first && colour < first + count; }
};

constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kWhite = 15;        // the basic sixteen colours stand in 0..15, as the PC's did
constexpr Ramp kSky{16, 32};               // backgrounds: deep night blue to violet
constexpr Ramp kBoard{48, 32};             // the board's blue plastic
constexpr Ramp kRed{80, 24};               // the player's pieces
constexpr Ramp kYellow{104, 24};           // the computer's pieces
constexpr Ramp kGold{128, 32};             // lettering: brown through orange and gold to pale yellow
constexpr Ramp kSteel{160, 32};            // frames and key caps: black through grey to white
constexpr std::uint8_t kText = 192;        // the description's text
constexpr Ramp kHole{193, 6};              // the inside of an empty cell
constexpr std::uint8_t kShadow = 199;      // drop shadows under lettering
constexpr std::uint8_t kMoveNumber = 200;  // the move number on the board
constexpr Ramp kGreen{201, 28};            // the player's win
constexpr Ramp kCrimson{229, 27};          // the computer's win

// The colours of the menu's lines: their lettering and their key caps.
constexpr bool is_menu_ink(int colour) {
  return kGold.holds(colour) || kSteel.holds(colour);
}

// The 256 entries of "dirmegos.col", components 0..63.
std::array<platform::Rgb, 256> palette();

}  // namespace tools::look

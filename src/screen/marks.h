// Marks on the pieces, on request, so that the two sides differ by more than their colour: a ring on the
// player's piece and a cross on the computer's, drawn into the piece images captured from the menu (every
// piece on the board and the marker above it are drawn from them). The marks' colours stand out from the
// board and from each piece in the colour palette and in the grey one alike.
#pragma once

#include <cstdint>

#include "platform/graphics.h"

namespace screen {

enum class Pieces : std::uint8_t { plain, marked };

constexpr std::uint8_t kRingColour = 15;  // white: on the red piece and against the board
constexpr std::uint8_t kCrossColour = 0;  // black: on the yellow piece and against the board

// The ring into the player's piece image and the cross into the computer's; a piece's pixels are those that
// differ from the empty cell's image (each image as GETIMAGE made it, all three the same size).
void mark_pieces(platform::Image& player, platform::Image& computer, const platform::Image& empty);

}  // namespace screen

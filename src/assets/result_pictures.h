// The result pictures file "nyert.sc" and the opening screen.
#pragma once

#include <array>
#include <cstdint>

#include "assets/fastload.h"

namespace assets {

// One result picture: an image in the put-image layout at the start of a 10 240-byte record.
using FEL = std::array<std::uint8_t, 10240>;

// The three result pictures, loaded once for the run.
struct ResultPictures {
  FEL NY{};   // the player has won
  FEL NYT{};  // the computer has won
  FEL DN{};   // draw
};

// Shows "fokep.tom" and loads the three result pictures. The opening screen's wait for a key or the left
// button follows it in the main program.
void BEJ(FastLoad& unit, ResultPictures& pictures);

}  // namespace assets

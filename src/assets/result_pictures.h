// The result pictures file "nyert.sc" and the opening screen.
#pragma once

#include <array>
#include <cstdint>

namespace assets {

// One result picture: an image in the put-image layout at the start of a 10 240-byte record.
using FEL = std::array<std::uint8_t, 10240>;

inline FEL NY{};   // the player has won, drawn at (142, 110)
inline FEL NYT{};  // the computer has won, drawn at (147, 116)
inline FEL DN{};   // draw, drawn at (142, 118)

// Shows "fokep.tom", loads the three result pictures and waits for a key or the left button.
void BEJ();

}  // namespace assets

// The palette file "dirmegos.col".
#pragma once

#include <cstdint>

#include "assets/fastload.h"
#include "platform/types.h"

namespace assets {

// The shade of grey of a colour in the grey mode: 0.3 red + 0.59 green + 0.11 blue, rounded half up.
constexpr std::uint8_t grey_level(int red, int green, int blue) {
  return static_cast<std::uint8_t>((30 * red + 59 * green + 11 * blue + 50) / 100);
}
constexpr platform::Rgb grey(const platform::Rgb& c) {
  const std::uint8_t g = grey_level(c.r, c.g, c.b);
  return platform::Rgb{g, g, g};
}

// Sets the 256 palette entries from the file; in grey when the first command-line argument is "m".
void PALETTABE(FastLoad& unit);

}  // namespace assets

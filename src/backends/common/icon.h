// The program's icon, drawn here: the upright board with four pieces in a row. 64 x 64 (or any size), ARGB,
// row by row; and the same as an SVG picture.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace backends::common {

constexpr int kIconSize = 64;

const std::array<std::uint32_t, kIconSize * kIconSize>& icon_pixels();
// The same drawing at `size` x `size` (the desktop's larger icons).
std::vector<std::uint32_t> icon_pixels(int size);
// The same drawing as an SVG picture, 64 x 64 units: the desktop's scalable icon.
std::string icon_svg();

}  // namespace backends::common

// The program's icon, drawn here: the upright board with four pieces in a row. 64 x 64, ARGB, row by row.
#pragma once

#include <array>
#include <cstdint>

namespace backends::common {

constexpr int kIconSize = 64;

const std::array<std::uint32_t, kIconSize * kIconSize>& icon_pixels();

}  // namespace backends::common

// Text drawing: the stroked fonts loaded from data files, and the built-in font used without them.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"

namespace platform {

// Draws the text with its top-left corner at (x, y) in the style's font, strokes only, in `colour`.
void draw_text(int x, int y, std::string_view cp437_text, const TextStyle& style, std::uint8_t colour);

}  // namespace platform

#include "platform/font.h"

namespace platform {

// Placeholder until the fonts land.
void draw_text(int, int, std::string_view, const TextStyle&, std::uint8_t) {}

}  // namespace platform

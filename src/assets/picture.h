// The packed full-screen picture format: the loader and its inverse, the packer.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "assets/fastload.h"
#include "platform/types.h"

namespace assets {

// Shows the packed picture file named KEP (a fixed name, opened in the data directory).
void KBE(FastLoad& unit, std::string_view KEP);

// Decodes a packed picture held in memory into the screen's pixels, as KBE does from a file.
void decode_picture(std::span<const std::uint8_t> file,
                    std::span<std::uint8_t, platform::kScreenPixels> screen);

// Packs a screen into the file format, choosing the escape colour that gives the smallest file.
std::vector<std::uint8_t> pack_picture(std::span<const std::uint8_t, platform::kScreenPixels> screen);

}  // namespace assets

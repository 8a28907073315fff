// The packed picture decoder on any bytes: it must write only the screen's 64 000 pixels.
#include <array>
#include <cstddef>
#include <cstdint>

#include "assets/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::array<std::uint8_t, platform::kScreenPixels> screen{};
  assets::decode_picture(std::span<const std::uint8_t>(data, size), screen);
  return 0;
}

// The committed data files, read back for the tests of their contents.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/picture.h"
#include "platform/types.h"
#include "support/font_fixture.h"

namespace testing_support {

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using Pixels = std::array<std::uint8_t, platform::kScreenPixels>;

inline Pixels decode(const std::filesystem::path& path) {
  Pixels screen{};
  assets::decode_picture(read_bytes(path), screen);
  return screen;
}

inline std::uint8_t at(const Pixels& p, int x, int y) {
  return p[static_cast<std::size_t>(y * platform::kScreenWidth + x)];
}

// The pixels of a rectangle, row by row.
inline std::vector<std::uint8_t> block(const Pixels& p, int x, int y, int w, int h) {
  std::vector<std::uint8_t> out;
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) out.push_back(at(p, x + c, y + r));
  }
  return out;
}

}  // namespace testing_support

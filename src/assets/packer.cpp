#include <algorithm>
#include <array>

#include "assets/picture.h"

namespace assets {
namespace {

constexpr std::size_t kHeaderBytes = 14;  // 12 skipped, 1 discarded, the escape value
constexpr std::size_t kMaxCount = 255;    // the count byte's largest value

// Calls f(colour, length) for each stretch of equal pixels.
template <class F>
void for_each_stretch(std::span<const std::uint8_t, platform::kScreenPixels> screen, F f) {
  std::size_t i = 0;
  while (i < screen.size()) {
    std::size_t j = i + 1;
    while (j < screen.size() && screen[j] == screen[i]) ++j;
    f(screen[i], j - i);
    i = j;
  }
}

}  // namespace

std::vector<std::uint8_t> pack_picture(std::span<const std::uint8_t, platform::kScreenPixels> screen) {
  // With escape colour e, every other pixel takes one byte and each item of e (a stretch of up to 255) two.
  std::array<std::size_t, 256> pixels{};
  std::array<std::size_t, 256> items{};
  for_each_stretch(screen, [&](std::uint8_t colour, std::size_t length) {
    pixels[colour] += length;
    items[colour] += (length + kMaxCount - 1) / kMaxCount;
  });
  std::size_t best = 0;
  std::size_t best_size = SIZE_MAX;
  for (std::size_t e = 0; e < 256; ++e) {
    const std::size_t size = screen.size() - pixels[e] + 2 * items[e];
    if (size < best_size) {
      best = e;
      best_size = size;
    }
  }
  const auto escape = static_cast<std::uint8_t>(best);

  // The 13 bytes before the escape value are not read by the loader; the packer writes zeros.
  std::vector<std::uint8_t> out(kHeaderBytes - 1, 0);
  out.reserve(kHeaderBytes + best_size);
  out.push_back(escape);
  for_each_stretch(screen, [&](std::uint8_t colour, std::size_t length) {
    if (colour != escape) {
      out.insert(out.end(), length, colour);
      return;
    }
    for (std::size_t left = length; left > 0;) {
      const std::size_t n = std::min(left, kMaxCount);
      out.push_back(escape);
      out.push_back(static_cast<std::uint8_t>(n));
      left -= n;
    }
  });
  return out;
}

}  // namespace assets

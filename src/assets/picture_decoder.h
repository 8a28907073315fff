// The packed picture decoder, shared by the file loader and the in-memory decoder.
//
// A packed picture: 12 header bytes the loader skips, one more it reads and discards, the escape value E,
// then the pixel stream up to the end of the file. Each item is a byte b != E (one pixel of colour b) or
// E followed by a count byte n (n pixels of colour E, the one E stands for included). Pixel p goes to
// screen byte p, row after row; a stretch continues across row ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/types.h"

namespace assets::detail {

// Source: `std::uint8_t read()` delivers the next byte (0 once the file has ended) and `bool eof()` tells
// whether the file's last byte has been delivered.
template <class Source>
void decode_packed(Source& src, std::span<std::uint8_t, platform::kScreenPixels> screen) {
  for (int i = 0; i < 13; ++i) static_cast<void>(src.read());
  const std::uint8_t escape = src.read();
  // The position of the next pixel. It counts on past the screen's last pixel: those pixels are dropped,
  // so a stream of more than 64 000 pixels never wraps back onto the screen.
  std::size_t pos = 0;
  const auto put = [&](std::uint8_t colour, std::size_t count) {
    if (pos < screen.size()) {
      const std::size_t n = count < screen.size() - pos ? count : screen.size() - pos;
      for (std::size_t k = 0; k < n; ++k) screen[pos + k] = colour;
    }
    pos += count;
  };
  // The end test comes after each whole item, so at least one item is always decoded.
  do {
    const std::uint8_t b = src.read();
    if (b == escape) {
      const std::uint8_t n = src.read();
      // The pixel E stands for, then n - 1 more; a count of 0 (never written by the packer) gives the one.
      put(escape, n == 0 ? 1 : n);
    } else {
      put(b, 1);
    }
  } while (!src.eof());
}

}  // namespace assets::detail

#include "host/utf8.h"

#include <cstdint>

namespace host {

std::optional<char32_t> utf8_decode(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<std::uint8_t>(text[i]);
  std::size_t len = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    len = 1, c = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    len = 2, c = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    len = 3, c = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    len = 4, c = lead & 0x07u;
  } else {
    ++i;
    return std::nullopt;
  }
  if (i + len > text.size()) {
    ++i;
    return std::nullopt;
  }
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<std::uint8_t>(text[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return std::nullopt;
    }
    c = (c << 6) | (b & 0x3Fu);
  }
  // Each character has one encoding, its shortest: a longer one (C0 AF for '/') would let a byte sequence
  // pass for a character it does not spell. Surrogates and values past U+10FFFF are no characters.
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kShortest[len] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    ++i;
    return std::nullopt;
  }
  i += len;
  return c;
}

void utf8_append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace host

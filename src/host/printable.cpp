/*
 * Walks the text one UTF-8 character at a time, copying what may be shown and writing the rest as
 * hex bytes.
 */
#include "host/printable.h"

#include "host/utf8.h"

namespace host {
namespace {

void escaped(std::string& out, unsigned char byte) {
  constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    const std::optional<char32_t> c = host::utf8_decode(text, i);
    if (!c || *c < 0x20 || (*c >= 0x7F && *c < 0xA0)) {
      // U+0085 is spelled C2 85 and becomes \xc2\x85; of a malformed sequence only the first byte
      // is escaped, and decoding resumes at the next.
      for (std::size_t k = start; k < (c ? i : start + 1); ++k)
        escaped(out, static_cast<unsigned char>(text[k]));
      i = c ? i : start + 1;
      continue;
    }
    out.append(text.substr(start, i - start));
  }
  return out;
}

}  // namespace host

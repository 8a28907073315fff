// UTF-8, decoded and encoded.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// Decodes the character that starts at text[i] and moves i past it. A malformed sequence (a stray
// continuation byte, a lead byte without its continuation bytes, one cut off by the end of the text, an
// encoding longer than the shortest, a surrogate or a value past U+10FFFF)
// gives nothing and moves i past its lead byte only.
std::optional<char32_t> utf8_decode(std::string_view text, std::size_t& i);

// Appends the character in UTF-8.
void utf8_append(std::string& out, char32_t c);

}  // namespace host

// Code page 437, the PC's character set, to and from Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Unicode character that code page 437 shows for the byte.
char32_t cp437_to_unicode(std::uint8_t byte);

// The byte of code page 437 that stands for the character, if there is one.
std::optional<std::uint8_t> cp437_from_unicode(char32_t c);

// A code page 437 text in UTF-8.
std::string cp437_to_utf8(std::string_view cp437_text);

// A UTF-8 text in code page 437; characters the code page lacks become '?'.
std::string cp437_from_utf8(std::string_view utf8_text);

}  // namespace platform

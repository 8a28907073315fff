// Text from outside the program (a script's words, a file's name) made safe to show on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace host {

// `text` with every control character (C0, DEL, C1) and every byte that is no part of a UTF-8 character
// written as \xNN; the rest as it is.
std::string printable(std::string_view text);

}  // namespace host

// The program's standard output and standard error.
#pragma once

#include <string_view>

namespace host {

// Writes the text to standard output and flushes it.
void write_out(std::string_view text);
// Writes the text to standard error and flushes it.
void write_err(std::string_view text);

}  // namespace host

/*
 * Writes text by its length, needing no closing zero, and flushes stdout or stderr after each
 * call.
 */
#include "platform/console.h"

#include <cstdio>

namespace platform::console {

void write_out(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void write_err(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace platform::console

#include "host/console.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "host/printable.h"

namespace host {

void write_out(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void write_err(std::string_view text) {
  // A message may hold words from outside (a file's name from the command line): its lines are shown with
  // their control characters escaped.
  std::string shown;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    shown += printable(text.substr(start, end - start));
    if (end < text.size()) shown += '\n';
    start = end + 1;
  }
  std::fwrite(shown.data(), 1, shown.size(), stderr);
  std::fflush(stderr);
}

}  // namespace host

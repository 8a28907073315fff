// The headless script's parser on any text: a list of events in time order, or an error that names the
// file and a line of it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "session/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const auto events = session::parse_script(text, "fuzz.txt");
    for (std::size_t i = 1; i < events.size(); ++i) {
      if (events[i].at < events[i - 1].at) __builtin_trap();
    }
  } catch (const session::ScriptError& e) {
    if (e.line() < 1 || std::string(e.what()).rfind("fuzz.txt:", 0) != 0) __builtin_trap();
  }
  return 0;
}

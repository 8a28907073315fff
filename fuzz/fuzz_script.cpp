// The headless script's parser on any text: a list of events in time order with the lines of its settings,
// or an error that names the file and a line of it, its words escaped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "session/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const session::Script script = session::read_script(text, "fuzz.txt");
    const auto events = script.events.to_vector();
    for (std::size_t i = 1; i < events.size(); ++i) {
      if (events[i].at < events[i - 1].at) __builtin_trap();
    }
    // The lines that name the controls and the language, for the run's message about them.
    const session::ScriptSettings& settings = script.settings;
    if (settings.controls.empty() != (settings.controls_line == 0)) __builtin_trap();
    if (settings.language.empty() != (settings.language_line == 0)) __builtin_trap();
  } catch (const session::ScriptError& e) {
    const std::string said = e.what();
    if (e.line() < 1 || said.rfind("fuzz.txt:", 0) != 0) __builtin_trap();
    // The script's words reach the terminal escaped.
    for (const char c : said) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) __builtin_trap();
    }
  }
  return 0;
}

// The settings file on any bytes: read, it is used or refused in one line whose words are escaped (no byte
// of the file reaches the terminal as it is); a usable one, written back with a window's state, reads back
// with the same values but the window's two.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/settings.h"
#include "fuzz_support.h"

namespace {

// One line, and no control byte in it but its end.
bool one_printable_line(const std::string& said) {
  if (said.empty()) return true;
  if (said.back() != '\n') return false;
  for (std::size_t i = 0; i + 1 < said.size(); ++i) {
    const auto b = static_cast<unsigned char>(said[i]);
    if (b < 0x20 || b == 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::write_data_file("settings.conf", data, size);
  const std::filesystem::path path = fuzz_support::scratch_data_dir() / "settings.conf";
  std::ostringstream err;
  const app::Settings settings = app::read_settings(path, err);
  if (!one_printable_line(err.str())) __builtin_trap();
  if (!settings.usable) return 0;
  std::ostringstream saving;
  if (!app::save_window_state(settings, backends::common::WindowState{812, 611, true}, saving))
    __builtin_trap();
  std::ostringstream again;
  const app::Settings back = app::read_settings(path, again);
  if (!back.usable || !again.str().empty()) __builtin_trap();
  if (back.values.at("window") != "812x611" || back.values.at("fullscreen") != "yes") __builtin_trap();
  for (const auto& [name, value] : settings.values) {
    if (name != "window" && name != "fullscreen" && back.values.at(name) != value) __builtin_trap();
  }
  return 0;
}

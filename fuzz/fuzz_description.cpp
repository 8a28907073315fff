// The description screen with any file in place of the description: read from the file no further than
// the screen holds, drawn in the small font, left with a key.
#include <cstddef>
#include <cstdint>

#include "backends/headless/headless_backend.h"
#include "fuzz_support.h"
#include "host/exit.h"
#include "platform/machine.h"
#include "screen/description.h"
#include "screen/mouse.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  fuzz_support::scratch_data_dir();
  fuzz_support::silence_stdout();
  fuzz_support::copy_font("small.fnt");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::write_data_file("ismer.doc", data, size);
  session::ScriptEvent key;
  key.at = 1000;
  key.input.kind = platform::InputEvent::Kind::key;
  key.input.key = platform::KeyStroke{27, 0x01};
  backends::headless::HeadlessBackend backend(session::InputScript({key}));
  platform::Machine machine(&backend);
  machine.data_dir = fuzz_support::scratch_data_dir();
  screen::MouseState mouse;
  try {
    screen::ISMERTETO(mouse);
  } catch (const host::Stall&) {
    // A description screen that waits for a second key: the script has only one.
  }
  return 0;
}

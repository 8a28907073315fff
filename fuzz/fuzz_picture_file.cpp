// A packed picture read from a real file through the buffered reader, as the game loads its pictures: any
// file decodes into the screen, or ends the program with the line that names it.
#include <cstddef>
#include <cstdint>

#include "assets/fastload.h"
#include "assets/picture.h"
#include "backends/headless/headless_backend.h"
#include "fuzz_support.h"
#include "host/exit.h"
#include "platform/machine.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  fuzz_support::scratch_data_dir();
  fuzz_support::silence_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::write_data_file("tabla.tom", data, size);
  backends::headless::HeadlessBackend backend;
  platform::Machine machine(&backend);
  machine.data_dir = fuzz_support::scratch_data_dir();
  assets::FastLoad unit;
  try {
    assets::KBE(unit, "tabla.tom");
  } catch (const host::ProgramExit&) {
    // Ending the program with its message is an allowed outcome.
  }
  return 0;
}

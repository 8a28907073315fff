// The palette loader on any palette file, in colour and in grey. The input is the file; an odd length
// turns grey mode on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/palette.h"
#include "backends/headless/headless_backend.h"
#include "fuzz_support.h"
#include "host/exit.h"
#include "platform/crt.h"
#include "platform/machine.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  fuzz_support::scratch_data_dir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::write_data_file("dirmegos.col", data, size);
  backends::headless::HeadlessBackend backend;
  platform::Machine machine(&backend);
  machine.data_dir = fuzz_support::scratch_data_dir();
  machine.arguments =
      size % 2 == 1 ? std::vector<std::string>{"amoba", "m"} : std::vector<std::string>{"amoba"};
  assets::FastLoad unit;
  try {
    assets::PALETTABE(unit);
  } catch (const host::ProgramExit&) {
    // Ending the program with its message is an allowed outcome.
  }
  return 0;
}

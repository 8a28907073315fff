// The end screens with any loaded result picture: the first byte chooses the screen (the player's win, the
// computer's, the draw), the rest is the picture's record, padded with zeros to its 10 240 bytes. The
// picture is drawn, the tones sound, a key ends the wait, the wipe runs; nothing is drawn off the screen.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "backends/headless/headless_backend.h"
#include "fuzz_support.h"
#include "game/end_screens.h"
#include "game/program.h"
#include "host/exit.h"
#include "platform/machine.h"
#include "screen/graphics_startup.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  fuzz_support::silence_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  session::ScriptEvent key;
  key.at = 100000000;
  key.input.kind = platform::InputEvent::Kind::key;
  key.input.key = platform::KeyStroke{' ', 0x39};
  backends::headless::HeadlessBackend backend(session::InputScript({key}));
  platform::Machine machine(&backend);
  machine.data_dir = fuzz_support::scratch_data_dir();
  game::Program p;
  screen::INIT256();
  assets::FEL record{};
  std::copy_n(data + 1, std::min(size - 1, record.size()), record.begin());
  try {
    switch (data[0] % 3) {
      case 0:
        p.results.NY = record;
        game::NYERTJAT(p);
        break;
      case 1:
        p.results.NYT = record;
        game::NYERTGEP(p);
        break;
      default:
        p.results.DN = record;
        game::DONTETLEN(p);
        break;
    }
  } catch (const host::Stall&) {
  } catch (const host::ProgramExit&) {
  }
  return 0;
}

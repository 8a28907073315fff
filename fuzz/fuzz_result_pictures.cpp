// The opening screen with any result pictures file: it loads, or ends the program with its runtime error
// line; the loaded pictures are drawn at the end screens' places. Nothing is read or written outside the
// records or the screen.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "assets/picture.h"
#include "assets/result_pictures.h"
#include "backends/headless/headless_backend.h"
#include "fuzz_support.h"
#include "host/exit.h"
#include "layout/geometry.h"
#include "platform/graphics.h"
#include "platform/machine.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  fuzz_support::scratch_data_dir();
  fuzz_support::silence_stdout();
  // A small opening picture: header, escape 0, one run.
  const std::vector<std::uint8_t> fokep = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200};
  fuzz_support::write_data_file("fokep.tom", fokep.data(), fokep.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::write_data_file("nyert.sc", data, size);
  session::ScriptEvent key;
  key.at = 1000;
  key.input.kind = platform::InputEvent::Kind::key;
  key.input.key = platform::KeyStroke{'j', 0x24};
  backends::headless::HeadlessBackend backend(session::InputScript({key}));
  platform::Machine machine(&backend);
  machine.data_dir = fuzz_support::scratch_data_dir();
  assets::FastLoad unit;
  assets::ResultPictures pictures;
  try {
    assets::BEJ(unit, pictures);
  } catch (const host::ProgramExit&) {
    // Ending the program with its runtime error line is an allowed outcome.
    return 0;
  }
  // Each from a copy of exactly its record's bytes, so that a read past the record is caught.
  const struct {
    const assets::FEL& record;
    layout::Point at;
  } drawn[] = {{pictures.NY, layout::kPlayerWonPicture},
               {pictures.NYT, layout::kComputerWonPicture},
               {pictures.DN, layout::kDrawPicture}};
  for (const auto& d : drawn) {
    const auto copy = std::make_unique<std::uint8_t[]>(d.record.size());
    std::copy(d.record.begin(), d.record.end(), copy.get());
    platform::PUTIMAGE(d.at.x, d.at.y, std::span<const std::uint8_t>(copy.get(), d.record.size()),
                       platform::NORMALPUT);
  }
  return 0;
}

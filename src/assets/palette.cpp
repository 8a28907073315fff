#include "assets/palette.h"

#include <cstdint>

#include "assets/fastload.h"
#include "platform/crt.h"
#include "platform/data_dir.h"
#include "platform/graphics.h"

namespace assets {

void PALETTABE(FastLoad& unit) {
  // Grey only for exactly "m": not "M", "-m" or "/m".
  const bool grey = platform::PARAMSTR(1) == "m";
  FASTFILE F;
  FASTASSIGN(F, platform::data_path("dirmegos.col"));
  // The result is not tested: a file that cannot be opened reads as ended, and FASTCLOSE reports it.
  FASTRESET(unit, F);
  for (int J = 0; J <= 255; ++J) {
    std::uint8_t D = 0;
    std::uint8_t D1 = 0;
    std::uint8_t D2 = 0;
    FASTREAD(F, D);
    FASTREAD(F, D1);
    FASTREAD(F, D2);
    if (grey) {
      const std::uint8_t g = grey_level(D, D1, D2);
      D = g;
      D1 = g;
      D2 = g;
    }
    platform::SETRGBPALETTE(J, D, D1, D2);
  }
  FASTCLOSE(unit, F);
}

}  // namespace assets

// The palette file "dirmegos.col".
#pragma once

namespace assets {

// Sets the 256 palette entries from the file; in grey when the first command-line argument is "m".
void PALETTABE();

}  // namespace assets

// The font loader on any font file: it reads a font or names a fault, never more. A font it reads is
// written back to the same font, and drawing every character with it stays on the screen's pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/font.h"
#include "platform/font_file.h"
#include "platform/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::FontLoad load = platform::parse_font(std::span<const std::uint8_t>(data, size));
  if (!load.font) {
    if (load.error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const platform::FontLoad again = platform::parse_font(platform::encode_font(*load.font));
  if (!again.font || !(*again.font == *load.font)) std::abort();
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  const platform::Machine machine(nullptr);
  for (int text_size : {1, 4, 10}) {
    platform::draw_stroked(*load.font, -20, 100, all, platform::scale_for_size(*load.font, text_size), 7);
  }
  return 0;
}

// Text drawing: the stroked fonts loaded from data files, and the built-in font used without them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <array>
#include <optional>

#include "platform/font_file.h"
#include "platform/types.h"

namespace platform {

// Draws the text with its top-left corner at (x, y) in the style's font, strokes only, in `colour`.
// Font 0, a font number without a file, and a font whose file is missing or corrupt draw in the built-in
// font. The clock does not move. The direction is not looked at: text always runs to the right.
void draw_text(int x, int y, std::string_view cp437_text, const TextStyle& style, std::uint8_t colour);

// How far the text reaches to the right of its x, in pixels, drawn in the style.
int text_width(std::string_view cp437_text, const TextStyle& style);

// The data file of a stroked font number ("triplex.fnt" for 1, "small.fnt" for 2), empty for others.
std::string font_file_name(int font);

// The stroked fonts of a run, each loaded from the data directory on its first use and kept.
class FontCache {
 public:
  // None when the number has no file or the file is missing or corrupt (a corrupt file is reported once on
  // standard error).
  const StrokedFont* stroked_font(int font);

 private:
  static constexpr int kFontSlots = 3;  // font 0 is built in, 1 and 2 have files
  struct Slot {
    bool tried = false;
    std::optional<StrokedFont> font;
  };
  std::array<Slot, kFontSlots> slots_{};
};

// The stroked font of a font number in the run's cache.
const StrokedFont* stroked_font(int font);

// The pixels per font unit of a stroked font, as a fraction.
struct FontScale {
  std::int64_t num = 1;
  std::int64_t den = 1;
};

// Text sizes run from 1 to 10; a size below 1 draws as 1 and one above 10 as 10, which keeps every
// coordinate of a text far inside the range of an int.
constexpr int kMinTextSize = 1;
constexpr int kMaxTextSize = 10;

// The scale at which a size draws the font: size times the file's scale for size 1.
FontScale scale_for_size(const StrokedFont& font, int size);

// Draws the text in a stroked font at any scale, as draw_text does at the scale of a size.
void draw_stroked(const StrokedFont& font, int x, int y, std::string_view cp437_text, FontScale scale,
                  std::uint8_t colour);
int stroked_width(const StrokedFont& font, std::string_view cp437_text, FontScale scale);

// The dot size of the built-in font when it stands in for a font at a size: for fonts 1 and 2 it keeps
// the text about as tall as the stroked font would draw it, for the others it is the size itself.
int builtin_scale(int font, int size);

}  // namespace platform

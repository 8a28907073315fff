/*
 * Draws and measures text, choosing for each call between a stroked font from the cache and the
 * built-in font. A font number goes through stroked_font, which loads the file on first use; a
 * null result sends draw_text and text_width alike to the built-in font at a matching dot size.
 * Stroked text is laid out in font units and turned into pixels only at the end, by integer
 * fractions, so no floating point is involved.
 */
#include "platform/font.h"

#include <algorithm>
#include <array>
#include <optional>

#include "host/console.h"
#include "platform/builtin_font.h"
#include "platform/data_dir.h"
#include "platform/graphics.h"
#include "platform/machine.h"

namespace platform {
namespace {

// floor(a / b) for b > 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  // Division in C++ rounds toward zero: -7 / 2 gives -3 with remainder -1, and the correction
  // makes it -4.
  const std::int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// A length in font units as pixels at the scale, to the nearest pixel, halves up.
int to_pixels(std::int64_t units, FontScale s) {
  // This is floor(units * num / den + 1/2) with both sides doubled to stay in integers. At scale
  // 1/2, 3 units give floor(8 / 4) = 2 and -3 units give floor(-4 / 4) = -1.
  return static_cast<int>(floor_div(2 * units * s.num + s.den, 2 * s.den));
}

int clamped(int size) {
  return std::clamp(size, kMinTextSize, kMaxTextSize);
}

}  // namespace

std::string font_file_name(int font) {
  switch (font) {
    case TRIPLEXFONT:
      return "triplex.fnt";
    case SMALLFONT:
      return "small.fnt";
    default:
      return {};
  }
}

const StrokedFont* FontCache::stroked_font(int font) {
  if (font <= 0 || font >= kFontSlots) return nullptr;
  Slot& slot = slots_[static_cast<std::size_t>(font)];
  if (!slot.tried) {
    // Set before loading, so that a failed font is neither loaded nor reported again with the next
    // text.
    slot.tried = true;
    const std::string path = data_path(font_file_name(font));
    FontLoad load = load_font_file(path);
    if (load.font) {
      slot.font = std::move(load.font);
    } else if (!load.missing) {
      host::write_err("amoba: the font file \"" + path + "\" is corrupt: " + load.error +
                      "; its text is drawn in the built-in font\n");
    }
  }
  // The pointer stays good as long as the cache does: the slots never move, and a loaded font is
  // not replaced.
  return slot.font ? &*slot.font : nullptr;
}

const StrokedFont* stroked_font(int font) {
  return machine().fonts.stroked_font(font);
}

FontScale scale_for_size(const StrokedFont& font, int size) {
  const std::int64_t n = clamped(size);
  return FontScale{n * font.scale_num, font.scale_den};
}

void draw_stroked(const StrokedFont& font, int x, int y, std::string_view cp437_text, FontScale scale,
                  std::uint8_t colour) {
  std::int64_t pen = 0;  // in font units, so that rounding never adds up along the text
  for (char ch : cp437_text) {
    const Glyph& g = font.glyphs[static_cast<std::uint8_t>(ch)];
    // An absent character draws nothing and leaves the pen where it is; stroked_width skips it
    // too, so both agree.
    if (!g.present) continue;
    for (const Stroke& s : g.strokes) {
      // front() needs a stroke with at least one point, which parse_font guarantees for the fonts
      // it returns.
      int px = x + to_pixels(pen + s.front().x, scale);
      int py = y + to_pixels(s.front().y, scale);
      // A dot has no second point, so the loop below would draw nothing for it.
      if (s.size() == 1) draw_line(px, py, px, py, colour);
      for (std::size_t i = 1; i < s.size(); ++i) {
        const int qx = x + to_pixels(pen + s[i].x, scale);
        const int qy = y + to_pixels(s[i].y, scale);
        draw_line(px, py, qx, qy, colour);
        px = qx;
        py = qy;
      }
    }
    pen += g.advance;
  }
}

int stroked_width(const StrokedFont& font, std::string_view cp437_text, FontScale scale) {
  std::int64_t pen = 0;
  for (char ch : cp437_text) {
    const Glyph& g = font.glyphs[static_cast<std::uint8_t>(ch)];
    if (g.present) pen += g.advance;
  }
  // The sum of the advances is rounded once, so the width can differ from the sum of separately
  // rounded characters.
  return to_pixels(pen, scale);
}

int builtin_scale(int font, int size) {
  const int n = clamped(size);
  switch (font) {
    case TRIPLEXFONT:
      return 2 * n;  // size 1 of the triplex font is about 16 pixels tall
    case SMALLFONT:
      // Sizes 1 to 7 give 1 and sizes 8 to 10 give 2.
      return n < 8 ? 1 : n / 4;  // size 4 of the small font is about 8 pixels tall
    default:
      return n;
  }
}

void draw_text(int x, int y, std::string_view cp437_text, const TextStyle& style, std::uint8_t colour) {
  if (const StrokedFont* f = stroked_font(style.font)) {
    draw_stroked(*f, x, y, cp437_text, scale_for_size(*f, style.size), colour);
  } else {
    platform::draw_builtin_text(x, y, cp437_text, builtin_scale(style.font, style.size), colour);
  }
}

int text_width(std::string_view cp437_text, const TextStyle& style) {
  if (const StrokedFont* f = stroked_font(style.font)) {
    return stroked_width(*f, cp437_text, scale_for_size(*f, style.size));
  }
  return platform::builtin_text_width(cp437_text, builtin_scale(style.font, style.size));
}

}  // namespace platform

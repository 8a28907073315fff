/*
 * Turns the bytes of a stroked font file into a StrokedFont and back. The file is a fixed header,
 * a notice, a table with one entry per character code in a single run, and a shared array of
 * points that the entries index. load_font_file reads a bounded number of bytes and hands them to
 * parse_font, which checks sizes before it uses any offset that depends on them and stops at the
 * first fault. encode_font writes the same layout, and fit_box can set the box that parse_font
 * will test the points against.
 */
#include "platform/font_file.h"

#include <algorithm>
#include <climits>
#include "host/files.h"

#include <sstream>

namespace platform {
namespace {

using namespace font_file;

// Header offsets.
constexpr std::size_t kOffVersion = 4;
// One byte: the character code that the first table entry describes.
constexpr std::size_t kOffFirst = 5;
// Two bytes, because a full run of 256 characters does not fit in one.
constexpr std::size_t kOffCount = 6;
constexpr std::size_t kOffScaleNum = 8;
constexpr std::size_t kOffScaleDen = 10;
constexpr std::size_t kOffBaseline = 12;
// The four edges of the box are signed bytes, as the baseline and the point coordinates are.
constexpr std::size_t kOffMinX = 13;
constexpr std::size_t kOffMaxX = 14;
constexpr std::size_t kOffMinY = 15;
constexpr std::size_t kOffMaxY = 16;
constexpr std::size_t kOffReserved = 17;
// The notice follows the header directly, so its length decides where the glyph table starts.
constexpr std::size_t kOffNoticeLength = 18;
constexpr std::size_t kOffPointCount = 20;

constexpr std::uint8_t kFlagPresent = 1;

// Low byte first. There is no bounds check here: the caller must know that b[at + 1] exists.
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Each byte is widened before its shift, so a top byte of 0x80 or more does not run into the sign
// bit of an int.
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Two's complement: 127 stays 127, 128 becomes -128 and 255 becomes -1.
int s8(std::uint8_t v) {
  return v < 128 ? int{v} : int{v} - 256;
}

void put16(std::vector<std::uint8_t>& out, std::size_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::size_t v) {
  put16(out, v & 0xFFFF);
  put16(out, (v >> 16) & 0xFFFF);
}

// The inverse of s8 for -128..127: -1 is stored as 255.
std::uint8_t byte_of(int v) {
  return static_cast<std::uint8_t>(v & 0xFF);
}

// Leaves `font` empty and `missing` false, which is how a caller tells a damaged file from an
// absent one.
FontLoad fault(std::string what) {
  FontLoad r;
  r.error = std::move(what);
  return r;
}

std::string at_offset(std::size_t offset) {
  std::ostringstream s;
  s << " (at byte " << offset << ")";
  return s.str();
}

bool printable_notice(char c) {
  return c == '\n' || (c >= 32 && c <= 126);
}

}  // namespace

FontLoad parse_font(std::span<const std::uint8_t> b) {
  if (b.size() < kHeaderBytes) {
    return fault("the file is " + std::to_string(b.size()) + " bytes long, shorter than its " +
                 std::to_string(kHeaderBytes) + "-byte header");
  }
  if (!std::equal(kMagic.begin(), kMagic.end(), b.begin())) return fault("it does not begin with \"AMSF\"");
  if (b[kOffVersion] != kVersion) {
    return fault("its version is " + std::to_string(b[kOffVersion]) + ", not " + std::to_string(kVersion));
  }
  const std::size_t first = b[kOffFirst];
  const std::size_t count = u16(b, kOffCount);
  // The run may end at code 255 but not beyond: from code 200, 56 characters fit and 57 are
  // refused.
  if (count == 0 || first + count > 256) {
    return fault("its " + std::to_string(count) + " characters from code " + std::to_string(first) +
                 " do not lie in 0..255");
  }
  StrokedFont font;
  font.scale_num = u16(b, kOffScaleNum);
  font.scale_den = u16(b, kOffScaleDen);
  if (font.scale_num == 0 || font.scale_den == 0) return fault("its scale has a zero term");
  font.baseline = s8(b[kOffBaseline]);
  font.min_x = s8(b[kOffMinX]);
  font.max_x = s8(b[kOffMaxX]);
  font.min_y = s8(b[kOffMinY]);
  font.max_y = s8(b[kOffMaxY]);
  for (int v : {font.baseline, font.min_x, font.max_x, font.min_y, font.max_y}) {
    // s8 gives nothing below -128, so this refuses exactly that value.
    if (v < kMinCoordinate) return fault("a header coordinate is -128, the pen-up mark");
  }
  if (font.min_x > font.max_x || font.min_y > font.max_y) return fault("its glyph box is empty");
  if (b[kOffReserved] != 0) return fault("its reserved header byte is not 0");
  const std::size_t notice_length = u16(b, kOffNoticeLength);
  if (notice_length > kMaxNoticeBytes) {
    return fault("its notice of " + std::to_string(notice_length) + " bytes is longer than " +
                 std::to_string(kMaxNoticeBytes));
  }
  // Pen-up marks are counted here too, as they take up places in the point array.
  const std::size_t point_count = u32(b, kOffPointCount);
  if (point_count > kMaxPoints) {
    return fault("its " + std::to_string(point_count) + " points are more than its glyphs can reach (" +
                 std::to_string(kMaxPoints) + ")");
  }
  const std::size_t table_at = kHeaderBytes + notice_length;
  const std::size_t points_at = table_at + count * kGlyphEntryBytes;
  // Computed in 64 bits: a point count near 2^32 cannot wrap the expected size.
  const std::uint64_t expected = std::uint64_t{points_at} + std::uint64_t{point_count} * kPointBytes;
  // Equality refuses both a truncated file and trailing bytes. A notice of 10 bytes, 2 characters
  // and 5 points ask for 24 + 10 + 16 + 10 = 60 bytes. From here on, every table entry, and every
  // point with an index below point_count, lies inside b.
  if (std::uint64_t{b.size()} != expected) {
    return fault("the file is " + std::to_string(b.size()) + " bytes long, but its header asks for " +
                 std::to_string(expected));
  }
  font.notice.assign(b.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes),
                     b.begin() + static_cast<std::ptrdiff_t>(table_at));
  for (std::size_t i = 0; i < font.notice.size(); ++i) {
    if (!printable_notice(font.notice[i])) {
      return fault("its notice holds an unprintable byte" + at_offset(kHeaderBytes + i));
    }
  }

  for (std::size_t g = 0; g < count; ++g) {
    const std::size_t entry = table_at + g * kGlyphEntryBytes;
    const std::string which = "character " + std::to_string(first + g);
    // An entry is 4 bytes of first point index, 2 of point count, 1 of advance and 1 of flags.
    const std::size_t start = u32(b, entry);
    const std::size_t n = u16(b, entry + 4);
    const int advance = b[entry + 6];
    const std::uint8_t flags = b[entry + 7];
    if ((flags & ~kFlagPresent) != 0) return fault(which + " has unknown flags" + at_offset(entry + 7));
    Glyph& glyph = font.glyphs[first + g];
    if ((flags & kFlagPresent) == 0) {
      // An absent character must have an entry of zeros, the form encode_font writes.
      if (start != 0 || n != 0 || advance != 0)
        return fault(which + " is absent but has points or an advance");
      continue;
    }
    // The start is tested first, so the subtraction cannot wrap. With 10 points, start 8 allows n
    // up to 2. Characters may share points, since overlap is not tested.
    if (start > point_count || n > point_count - start) {
      return fault(which + " has points " + std::to_string(start) + ".." + std::to_string(start + n) +
                   " outside the " + std::to_string(point_count) + " points of the file" + at_offset(entry));
    }
    glyph.present = true;
    glyph.advance = advance;
    bool pen_up = true;  // a glyph begins, as after a pen-up, with the first point of a stroke
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t at = points_at + (start + i) * kPointBytes;
      const std::uint8_t bx = b[at];
      const std::uint8_t by = b[at + 1];
      // A mark needs both bytes. Refusing a half mark also means that -128 never reaches a point
      // as a coordinate.
      if (bx == kPenUp || by == kPenUp) {
        if (bx != by) return fault(which + " has a half pen-up mark" + at_offset(at));
        // Catches a mark at the start of a glyph and two marks in a row.
        if (pen_up) return fault(which + " lifts the pen with no stroke before it" + at_offset(at));
        pen_up = true;
        continue;
      }
      const FontPoint p{s8(bx), s8(by)};
      if (p.x < font.min_x || p.x > font.max_x || p.y < font.min_y || p.y > font.max_y) {
        return fault(which + " has the point (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                     ") outside the font's box" + at_offset(at));
      }
      // The stroke is made only when its first point arrives, so no stroke is ever empty;
      // draw_stroked relies on that.
      if (pen_up) glyph.strokes.emplace_back();
      glyph.strokes.back().push_back(p);
      pen_up = false;
    }
    // A glyph without points, such as a blank that only advances, still has pen_up set and is
    // valid, hence the test of n.
    if (n > 0 && pen_up) return fault(which + " ends with a pen-up mark");
  }
  FontLoad r;
  r.font = std::move(font);
  return r;
}

FontLoad load_font_file(const std::string& path) {
  const host::Opened opened = host::open_for_reading(path);
  if (opened.handle < 0) {
    // What is there but is no file is a damaged font file; only what cannot be opened counts as missing.
    if (opened.error == host::kIsFifo || opened.error == host::kIsDevice || opened.error == host::kIsSocket) {
      return fault("it cannot be read: " + host::error_text(opened.error));
    }
    FontLoad r;
    r.missing = true;
    r.error = "it cannot be opened";
    return r;
  }
  const std::int64_t length = host::file_size(opened.handle);
  // Refuses an oversized file before any of it is read; the loop below keeps the limit again by
  // counting the bytes it gets.
  if (length > static_cast<std::int64_t>(kMaxFileBytes)) {
    host::close_file(opened.handle);
    return fault("the file is " + std::to_string(length) + " bytes long, longer than any font file (" +
                 std::to_string(kMaxFileBytes) + ")");
  }
  // The length the system tells may be wrong (a file that grows while it is read): one byte past the
  // largest font file is enough to tell that it is too long.
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> block(65536);
  for (;;) {
    // The loop goes on only while bytes.size() is at most kMaxFileBytes, so the difference is at
    // least 1 and the total never passes the limit by more than one byte.
    const std::size_t want = std::min(block.size(), kMaxFileBytes + 1 - bytes.size());
    const host::Read r = host::read_up_to(opened.handle, std::span<std::uint8_t>(block.data(), want));
    bytes.insert(bytes.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(r.bytes));
    if (r.error != 0) {
      host::close_file(opened.handle);
      return fault("it cannot be read: " + host::error_text(r.error));
    }
    // A block shorter than asked, with no error, means the end of the file.
    if (r.bytes < want || bytes.size() > kMaxFileBytes) break;
  }
  host::close_file(opened.handle);
  if (bytes.size() > kMaxFileBytes) {
    return fault("the file is longer than any font file (" + std::to_string(kMaxFileBytes) + " bytes)");
  }
  return parse_font(bytes);
}

void fit_box(StrokedFont& font) {
  bool any = false;
  int x0 = 0;
  int x1 = 0;
  int y0 = 0;
  int y1 = 0;
  for (const Glyph& g : font.glyphs) {
    for (const Stroke& s : g.strokes) {
      for (const FontPoint& p : s) {
        // The first point sets all four edges, so that the origin is not drawn into the box:
        // points (5, 3) and (9, 7) give x 5..9 and y 3..7.
        if (!any) {
          x0 = x1 = p.x;
          y0 = y1 = p.y;
          any = true;
        }
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
      }
    }
  }
  font.min_x = x0;
  font.max_x = x1;
  font.min_y = y0;
  font.max_y = y1;
}

// Points and table are built side by side, because each entry needs the index its points will
// have; the header comes afterwards, when the counts are known.
std::vector<std::uint8_t> encode_font(const StrokedFont& font) {
  // 256 is no character code, so it marks that no present glyph has been found.
  std::size_t first = 256;
  std::size_t last = 0;
  for (std::size_t c = 0; c < 256; ++c) {
    if (font.glyphs[c].present) {
      first = std::min(first, c);
      last = c;
    }
  }
  if (first == 256) first = last = 0;  // a font of no glyphs still names one (absent) character
  const std::size_t count = last - first + 1;

  std::vector<std::uint8_t> points;
  std::vector<std::uint8_t> table;
  for (std::size_t c = first; c <= last; ++c) {
    const Glyph& g = font.glyphs[c];
    if (!g.present) {
      table.insert(table.end(), kGlyphEntryBytes, 0);
      continue;
    }
    // The index counts points, not bytes, and includes the pen-up marks written so far.
    const std::size_t start = points.size() / kPointBytes;
    bool first_stroke = true;
    for (const Stroke& s : g.strokes) {
      // Skipped before the mark is written; otherwise two marks could meet, which parse_font
      // refuses.
      if (s.empty()) continue;
      // Marks go between strokes only: strokes of 2 and 3 points take 2 + 1 + 3 = 6 places.
      if (!first_stroke) points.insert(points.end(), {kPenUp, kPenUp});
      first_stroke = false;
      for (const FontPoint& p : s) points.insert(points.end(), {byte_of(p.x), byte_of(p.y)});
    }
    put32(table, start);
    put16(table, points.size() / kPointBytes - start);
    // One unsigned byte holds the advance, so only 0..255 reads back as the same value.
    table.push_back(static_cast<std::uint8_t>(g.advance));
    table.push_back(kFlagPresent);
  }

  // The header fields are appended in the order of the kOff offsets that parse_font reads by; a
  // change of order or width must be made in both.
  std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
  out.push_back(kVersion);
  out.push_back(static_cast<std::uint8_t>(first));
  put16(out, count);
  put16(out, static_cast<std::size_t>(font.scale_num));
  put16(out, static_cast<std::size_t>(font.scale_den));
  for (int v : {font.baseline, font.min_x, font.max_x, font.min_y, font.max_y}) out.push_back(byte_of(v));
  // The reserved byte, which parse_font requires to be 0.
  out.push_back(0);
  put16(out, font.notice.size());
  put32(out, points.size() / kPointBytes);
  out.insert(out.end(), font.notice.begin(), font.notice.end());
  out.insert(out.end(), table.begin(), table.end());
  out.insert(out.end(), points.begin(), points.end());
  return out;
}

}  // namespace platform

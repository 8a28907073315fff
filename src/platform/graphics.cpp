#include "platform/graphics.h"

#include <algorithm>
#include <cstdlib>

#include "platform/font.h"
#include "platform/machine.h"

namespace platform {
namespace {

void plot(Screen& s, std::int64_t x, std::int64_t y, std::uint8_t colour) {
  if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) {
    s.pixels[static_cast<std::size_t>(y * kScreenWidth + x)] = colour;
  }
}

// Coordinates span 33 bits, so the products of two differences need 128.
__extension__ using Wide = __int128;

// Nearest integer to a * f / b for b > 0, halves rounded up.
std::int64_t scale_round(std::int64_t a, std::int64_t f, std::int64_t b) {
  if (f == 0) return 0;  // a level or upright line: the common case, the wipes among them
  const Wide n = 2 * Wide{a} * f + b;
  const Wide d = 2 * Wide{b};
  return static_cast<std::int64_t>(n >= 0 ? n / d : -((-n + d - 1) / d));
}

std::uint16_t read_word(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

}  // namespace

int INSTALLUSERDRIVER(std::string_view /*name*/, DetectFunction detect) {
  Machine& m = machine();
  GraphicsDriver& d = m.driver;
  d.reason.clear();
  const host::Status failed = m.has_backend() ? m.backend().probe_display() : host::failure("no backend");
  if (failed) {
    d.result = GR_INVALID_DRIVER;
    d.reason = failed->reason;
    return GR_INVALID_DRIVER;
  }
  d.result = GROK;
  d.detect = detect;
  return 10;  // the first number the library hands to a user driver
}

int GRAPHRESULT() {
  GraphicsDriver& d = machine().driver;
  const int r = d.result;
  d.result = GROK;
  return r;
}

const std::string& graph_error_reason() {
  return machine().driver.reason;
}

bool in_graphics_mode() {
  return machine().graphics_mode;
}

void INITGRAPH(int& driver, int& mode, std::string_view /*path*/) {
  Machine& m = machine();
  GraphicsDriver& d = m.driver;
  if (driver == DETECT && d.detect != nullptr) {
    // The registered detect functions are asked before any detection of the library's own.
    mode = d.detect();
    driver = 10;
  }
  if (d.detect == nullptr || mode < 0) {
    d.result = GR_NOT_DETECTED;
    d.reason = "no display driver was registered";
    return;
  }
  const host::Status failed = m.has_backend() ? m.backend().enter_graphics(m) : host::failure("no backend");
  if (failed) {
    d.result = GR_NOT_DETECTED;
    d.reason = failed->reason;
    return;
  }
  m.graphics_mode = true;
  m.colour = 15;
  m.text_style = TextStyle{};
  d.result = GROK;
}

void CLEARDEVICE() {
  Machine& m = machine();
  m.screen.pixels.fill(0);
  m.touch_screen();
}

void SETRGBPALETTE(int index, int red, int green, int blue) {
  if (index < 0 || index > 255) return;
  Machine& m = machine();
  // The DAC takes six bits a component.
  m.screen.palette[static_cast<std::size_t>(index)] =
      Rgb{static_cast<std::uint8_t>(red & 63), static_cast<std::uint8_t>(green & 63),
          static_cast<std::uint8_t>(blue & 63)};
  m.touch_screen();
}

void SETCOLOR(int colour) {
  machine().colour = colour & 0xFF;
}
int GETCOLOR() {
  return machine().colour;
}

void draw_line(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  Screen& s = machine().screen;
  std::int64_t ax = x1;
  std::int64_t ay = y1;
  std::int64_t bx = x2;
  std::int64_t by = y2;
  const std::int64_t dx = std::llabs(bx - ax);
  const std::int64_t dy = std::llabs(by - ay);
  // The line's pixels lie within the box of its ends; the part of it on the screen is marked changed.
  const auto clip = [](std::int64_t v, int limit) {
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, limit));
  };
  s.mark(ScreenRect{clip(std::min(ax, bx), kScreenWidth), clip(std::min(ay, by), kScreenHeight),
                    clip(std::max(ax, bx) + 1, kScreenWidth), clip(std::max(ay, by) + 1, kScreenHeight)});
  if (dx >= dy) {
    if (ax > bx) std::swap(ax, bx), std::swap(ay, by);
    // Only the columns on the screen are visited, however far off the ends lie.
    const std::int64_t from = std::max<std::int64_t>(ax, 0);
    const std::int64_t to = std::min<std::int64_t>(bx, kScreenWidth - 1);
    for (std::int64_t x = from; x <= to; ++x) {
      const std::int64_t y = dx == 0 ? ay : ay + scale_round(x - ax, by - ay, dx);
      plot(s, x, y, colour);
    }
  } else {
    if (ay > by) std::swap(ax, bx), std::swap(ay, by);
    const std::int64_t from = std::max<std::int64_t>(ay, 0);
    const std::int64_t to = std::min<std::int64_t>(by, kScreenHeight - 1);
    for (std::int64_t y = from; y <= to; ++y) {
      const std::int64_t x = ax + scale_round(y - ay, bx - ax, dy);
      plot(s, x, y, colour);
    }
  }
}

void LINE(int x1, int y1, int x2, int y2) {
  Machine& m = machine();
  draw_line(x1, y1, x2, y2, static_cast<std::uint8_t>(m.colour));
  m.screen_drawn();
  m.advance(kLineCost);
}

std::uint16_t IMAGESIZE(int x1, int y1, int x2, int y2) {
  const std::int64_t w = std::llabs(std::int64_t{x2} - x1) + 1;
  const std::int64_t h = std::llabs(std::int64_t{y2} - y1) + 1;
  const std::int64_t size = 4 + w * h;
  // A rectangle too large for a 16-bit size has none.
  return size > 0xFFFF ? 0 : static_cast<std::uint16_t>(size);
}

void GETIMAGE(int x1, int y1, int x2, int y2, std::span<std::uint8_t> buffer) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const std::size_t size = IMAGESIZE(x1, y1, x2, y2);
  if (size == 0 || buffer.size() < size) return;
  const auto w1 = static_cast<std::uint16_t>(x2 - x1);
  const auto h1 = static_cast<std::uint16_t>(y2 - y1);
  buffer[0] = static_cast<std::uint8_t>(w1 & 0xFF);
  buffer[1] = static_cast<std::uint8_t>(w1 >> 8);
  buffer[2] = static_cast<std::uint8_t>(h1 & 0xFF);
  buffer[3] = static_cast<std::uint8_t>(h1 >> 8);
  const Screen& s = machine().screen;
  std::size_t i = 4;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const bool on = x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
      buffer[i++] = on ? s.at(x, y) : 0;
    }
  }
}

void PUTIMAGE(int x, int y, std::span<const std::uint8_t> image, int /*mode*/) {
  if (image.size() < 4) return;
  // An image whose top-left corner lies off the screen is not drawn.
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  const std::int64_t w = std::int64_t{read_word(image, 0)} + 1;
  const std::int64_t h = std::int64_t{read_word(image, 2)} + 1;
  // The pixels the image asks for, as far as its buffer holds them: an image that asks for more is drawn
  // row by row up to the buffer's last pixel, that row only in part. Nothing is read from beyond the buffer.
  const std::int64_t pixels = std::min<std::int64_t>(w * h, static_cast<std::int64_t>(image.size()) - 4);
  // Columns right of the screen and rows below it are cut off.
  const std::int64_t columns = std::min<std::int64_t>(w, kScreenWidth - x);
  const std::int64_t rows = std::min<std::int64_t>((pixels + w - 1) / w, kScreenHeight - y);
  if (rows <= 0) return;
  Machine& m = machine();
  for (std::int64_t r = 0; r < rows; ++r) {
    const std::int64_t first = r * w;
    const std::int64_t n = std::min(columns, pixels - first);
    const auto src = image.subspan(static_cast<std::size_t>(4 + first), static_cast<std::size_t>(n));
    std::copy(src.begin(), src.end(), m.screen.pixels.begin() + (y + r) * kScreenWidth + x);
  }
  m.screen.mark(ScreenRect{x, y, static_cast<int>(x + columns), static_cast<int>(y + rows)});
  m.screen_drawn();
}

void SETTEXTSTYLE(int font, int direction, int size) {
  TextStyle& t = machine().text_style;
  t.font = font;
  t.direction = direction;
  t.size = size;
}

void OUTTEXTXY(int x, int y, std::string_view cp437_text) {
  Machine& m = machine();
  if (cp437_text.empty()) return;
  // The strokes mark what they draw.
  draw_text(x, y, cp437_text, m.text_style, static_cast<std::uint8_t>(m.colour));
  m.screen_drawn();
}

std::span<std::uint8_t, kScreenPixels> frame_buffer() {
  return machine().screen.pixels;
}

void frame_written() {
  machine().touch_screen();
}

}  // namespace platform

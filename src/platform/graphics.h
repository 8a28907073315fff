// The graphics operations the game calls by the PC's names, over the machine's screen.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace platform {

// A stored rectangle of pixels in the put-image layout: width - 1 and height - 1 as 16-bit little-endian
// words, then the pixels row by row. The buffer's length travels with it.
using Image = std::vector<std::uint8_t>;

constexpr int NORMALPUT = 0;
constexpr int DEFAULT_FONT = 0;
constexpr int TRIPLEXFONT = 1;
constexpr int SMALLFONT = 2;
constexpr int HORIZDIR = 0;

// Display driver registration and graphics start-up.
constexpr int DETECT = 0;
constexpr int GROK = 0;
constexpr int GR_NOT_DETECTED = -2;
constexpr int GR_INVALID_DRIVER = -4;
using DetectFunction = int (*)();

// The display driver as registered, and the result of the last graphics operation.
struct GraphicsDriver {
  int result = GROK;
  std::string reason;  // why the last failed operation failed
  DetectFunction detect = nullptr;
};

int INSTALLUSERDRIVER(std::string_view name, DetectFunction detect);
int GRAPHRESULT();
void INITGRAPH(int& driver, int& mode, std::string_view path);
// Why the last failed display operation failed, in words.
const std::string& graph_error_reason();
// Whether the graphics mode is on (INITGRAPH enters it, TEXTMODE leaves it).
bool in_graphics_mode();

void CLEARDEVICE();
void SETRGBPALETTE(int index, int red, int green, int blue);
void SETCOLOR(int colour);
int GETCOLOR();
void LINE(int x1, int y1, int x2, int y2);
std::uint16_t IMAGESIZE(int x1, int y1, int x2, int y2);
void GETIMAGE(int x1, int y1, int x2, int y2, std::span<std::uint8_t> buffer);
// Draws the image with its top-left corner at (x, y), replacing every pixel (the one mode). The columns
// right of the screen and the rows below it are cut off; an image whose corner lies off the screen is not
// drawn. An image that asks for more pixels than its buffer holds is drawn only as far as the buffer's
// pixels reach: its whole rows, then the part of the next row that the buffer holds.
void PUTIMAGE(int x, int y, std::span<const std::uint8_t> image, int mode);
void SETTEXTSTYLE(int font, int direction, int size);
void OUTTEXTXY(int x, int y, std::string_view cp437_text);

// The display memory, written directly by the picture loader; call frame_written() after writing.
std::span<std::uint8_t, kScreenPixels> frame_buffer();
void frame_written();

// Draws a line without the cost on the clock (used for strokes of text and by tools).
void draw_line(int x1, int y1, int x2, int y2, std::uint8_t colour);

}  // namespace platform

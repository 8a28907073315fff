// Where the 320 x 200 screen goes in a window or a page, and where the pointer is on it. Pure arithmetic.
#pragma once

#include "platform/types.h"

namespace backends::common {

struct Size {
  int w = 0;
  int h = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The screen's shape on the display: 320 x 240 when corrected to the VGA's 4:3 (each pixel 1.2 times as tall
// as wide), else square pixels, 320 x 200.
Size screen_shape(bool aspect);

// The largest rectangle of the screen's shape inside `output`, centred; the rest is a black border.
Rect letterbox(Size output, bool aspect);

// The sharp filter's first step: the whole multiples of 320 and 200 that fit the screen's rectangle, at
// least 1.
Size integer_prescale(const Rect& dest);

// The window's inner size: `scale` times the screen's shape, or for scale 0 the largest size of that shape
// within the desktop's usable area (less `reserved_height` for the window's title bar).
Size window_size(int scale, bool aspect, Size usable, int reserved_height);

// The largest whole multiple up to `scale` whose window fits the desktop's usable area (less
// `reserved_height` for the title bar); 1 when not even that fits.
int fitting_scale(int scale, bool aspect, Size usable, int reserved_height);

// The mouse driver's place for a pointer at (px, py) in the output's pixels: horizontally two units a screen
// pixel (0..638), vertically the pixel row (0..199), clamped to the screen.
struct DriverPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const DriverPoint&, const DriverPoint&) = default;
};
DriverPoint pointer_to_driver(double px, double py, const Rect& dest);

// The screen pixel's centre (in the output's pixels) for a driver position: where to put the pointer when
// the cursor shows again.
struct Point {
  double x = 0;
  double y = 0;
};
Point driver_to_pointer(const DriverPoint& d, const Rect& dest);

// While the cursor is hidden the pointer moves relatively: motion (in the output's pixels) is added to the
// driver's position in its units, a screen's width being the driver's 640, up to the edges of its range.
class RelativeMotion {
 public:
  DriverPoint move(DriverPoint from, double dx, double dy, const Rect& dest);
  void reset() { fx_ = fy_ = 0; }

 private:
  double fx_ = 0;  // the parts of a unit carried to the next motion
  double fy_ = 0;
};

}  // namespace backends::common

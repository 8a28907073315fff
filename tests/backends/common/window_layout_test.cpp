#include "backends/common/window_layout.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace {

using backends::common::DriverPoint;
using backends::common::Rect;
using backends::common::Size;

struct BoxCase {
  const char* name;  // the test's name
  Size output;
  bool aspect;
  Rect want;
};

class Letterbox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(Letterbox, KeepsTheScreensShapeCentred) {
  const auto& c = GetParam();
  EXPECT_EQ(backends::common::letterbox(c.output, c.aspect), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Letterbox,
    ::testing::Values(BoxCase{"Exactly4To3", {1280, 960}, true, {0, 0, 1280, 960}},
                      BoxCase{"WideBarsLeftAndRight", {1920, 1080}, true, {240, 0, 1440, 1080}},
                      BoxCase{"TallBarsAboveAndBelow", {800, 1000}, true, {0, 200, 800, 600}},
                      BoxCase{"SquarePixelsExact", {640, 400}, false, {0, 0, 640, 400}},
                      BoxCase{"SquarePixelsBarsAboveAndBelow", {640, 480}, false, {0, 40, 640, 400}},
                      BoxCase{"RoundsToTheNearestPixel", {1001, 750}, true, {0, 0, 1000, 750}},
                      BoxCase{"EmptyOutput", {0, 0}, true, {0, 0, 0, 0}}),
    testing_support::CaseName());

TEST(Layout, SharpFilterPrescalesByTheWholeMultiplesThatFit) {
  EXPECT_EQ(backends::common::integer_prescale(Rect{0, 0, 1280, 960}),
            (Size{4, 4}));  // 1280 x 800, then 960 rows
  EXPECT_EQ(backends::common::integer_prescale(Rect{0, 0, 1440, 1080}), (Size{4, 5}));  // 1280 x 1000
  EXPECT_EQ(backends::common::integer_prescale(Rect{0, 0, 320, 240}), (Size{1, 1}));
  EXPECT_EQ(backends::common::integer_prescale(Rect{0, 0, 200, 150}),
            (Size{1, 1}));  // smaller than the screen
}

TEST(Layout, WindowSize) {
  // --scale N: N times 320 x 240 (or 320 x 200 with square pixels).
  EXPECT_EQ(backends::common::window_size(3, true, Size{1920, 1080}, 0), (Size{960, 720}));
  EXPECT_EQ(backends::common::window_size(2, false, Size{1920, 1080}, 0), (Size{640, 400}));
  // Otherwise the largest of the screen's shape that fits the desktop, less the room for a title bar.
  EXPECT_EQ(backends::common::window_size(0, true, Size{1920, 1050}, 50), (Size{1333, 1000}));
  EXPECT_EQ(backends::common::window_size(0, true, Size{1280, 1024}, 48), (Size{1280, 960}));
  EXPECT_EQ(backends::common::window_size(0, false, Size{1280, 1024}, 48), (Size{1280, 800}));
  // A desktop smaller than the screen still gets the screen's own size.
  EXPECT_EQ(backends::common::window_size(0, true, Size{200, 100}, 48), (Size{320, 240}));
}

TEST(Layout, ScaleTooLargeForTheDesktopIsClampedToTheLargestWholeMultipleThatFits) {
  // 1280 x 1024 less 48 for the title bar: four times 320 x 240 fits (1280 x 960), five does not.
  EXPECT_EQ(backends::common::fitting_scale(4, true, Size{1280, 1024}, 48), 4);
  EXPECT_EQ(backends::common::fitting_scale(9, true, Size{1280, 1024}, 48), 4);
  // With square pixels the height allows four (800) and the width four (1280).
  EXPECT_EQ(backends::common::fitting_scale(6, false, Size{1280, 1024}, 48), 4);
  // A scale that fits stays as asked.
  EXPECT_EQ(backends::common::fitting_scale(2, true, Size{1920, 1080}, 48), 2);
  // A desktop smaller than the screen itself: once.
  EXPECT_EQ(backends::common::fitting_scale(3, true, Size{300, 200}, 48), 1);
}

struct PointerCase {
  const char* name;  // the test's name
  double x, y;
  DriverPoint want;
};

class Pointer : public ::testing::TestWithParam<PointerCase> {};

TEST_P(Pointer, GivesDriverUnitsOnTheLetterboxedScreen) {
  // 1920 x 1080 with the 4:3 screen at x 240..1679: a screen pixel is 4.5 output pixels wide and 5.4 tall.
  const Rect dest{240, 0, 1440, 1080};
  const auto& c = GetParam();
  EXPECT_EQ(backends::common::pointer_to_driver(c.x, c.y, dest), c.want) << c.x << "," << c.y;
}

INSTANTIATE_TEST_SUITE_P(Places, Pointer,
                         ::testing::Values(PointerCase{"TopLeftPixel", 240, 0, {0, 0}},
                                           PointerCase{"StillInsideTheTopLeftPixel", 244.4, 5.3, {0, 0}},
                                           // The next pixel on both axes: 2 units, 1 row.
                                           PointerCase{"NextPixelOnBothAxes", 244.5, 5.4, {2, 1}},
                                           PointerCase{"Centre", 240 + 4.5 * 160, 540, {320, 100}},
                                           PointerCase{"BottomRightPixel", 1679.9, 1079.9, {638, 199}},
                                           PointerCase{"LeftOfTheScreenIsClamped", 100, 500, {0, 92}},
                                           PointerCase{"RightAndAboveAreClamped", 1900, -20, {638, 0}},
                                           PointerCase{"BelowIsClamped", 1000, 5000, {336, 199}}),
                         testing_support::CaseName());

TEST(Layout, PointerReturnsToTheDriversPixel) {
  const Rect dest{240, 0, 1440, 1080};
  for (const DriverPoint d :
       {DriverPoint{0, 0}, DriverPoint{320, 100}, DriverPoint{638, 199}, DriverPoint{101, 7}}) {
    const auto p = backends::common::driver_to_pointer(d, dest);
    const DriverPoint back = backends::common::pointer_to_driver(p.x, p.y, dest);
    EXPECT_EQ(back.x, d.x / 2 * 2);
    EXPECT_EQ(back.y, d.y);
  }
}

TEST(Layout, HiddenPointerMovesRelativelyToTheEdgesOfTheRange) {
  // A 640-pixel-wide screen: one output pixel is one driver unit across, 0.5 rows down.
  const Rect dest{0, 0, 640, 400};
  backends::common::RelativeMotion rel;
  DriverPoint p{320, 100};
  p = rel.move(p, 10, 0, dest);
  EXPECT_EQ(p, (DriverPoint{330, 100}));
  p = rel.move(p, 0, 1, dest);  // half a row: carried
  EXPECT_EQ(p, (DriverPoint{330, 100}));
  p = rel.move(p, 0, 1, dest);
  EXPECT_EQ(p, (DriverPoint{330, 101}));
  // Far past the right edge: the driver stops at 639, and motion back counts from there at once.
  p = rel.move(p, 5000, 0, dest);
  EXPECT_EQ(p.x, 639);
  p = rel.move(p, -21, 0, dest);
  EXPECT_EQ(p.x, 618);
  p = rel.move(p, -5000, -5000, dest);
  EXPECT_EQ(p, (DriverPoint{0, 0}));
  // A screen twice as large moves the driver half as far for the same motion.
  const Rect big{0, 0, 1280, 800};
  p = rel.move(DriverPoint{320, 100}, 40, 0, big);
  EXPECT_EQ(p.x, 340);
}

}  // namespace

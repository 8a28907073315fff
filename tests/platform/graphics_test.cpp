#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "machine_fixture.h"
#include "platform/graphics.h"

namespace {

using platform::Image;
using testing_support::MachineTest;

class Graphics : public MachineTest {
 protected:
  int count(std::uint8_t colour) const {
    int n = 0;
    for (auto p : platform::machine().screen.pixels) n += p == colour ? 1 : 0;
    return n;
  }
  std::uint8_t px(int x, int y) const { return platform::machine().screen.at(x, y); }
};

Image make_image(int w, int h, std::uint8_t first) {
  Image img(static_cast<std::size_t>(4 + w * h));
  img[0] = static_cast<std::uint8_t>((w - 1) & 0xFF);
  img[1] = static_cast<std::uint8_t>((w - 1) >> 8);
  img[2] = static_cast<std::uint8_t>((h - 1) & 0xFF);
  img[3] = static_cast<std::uint8_t>((h - 1) >> 8);
  for (std::size_t i = 4; i < img.size(); ++i) img[i] = static_cast<std::uint8_t>(first + (i - 4) % 7);
  return img;
}

TEST_F(Graphics, LineIncludesBothEndsAndIsOnePixelWide) {
  platform::SETCOLOR(9);
  platform::LINE(10, 20, 30, 20);
  EXPECT_EQ(count(9), 21);
  EXPECT_EQ(px(10, 20), 9);
  EXPECT_EQ(px(30, 20), 9);
  platform::CLEARDEVICE();
  platform::LINE(5, 5, 5, 5);
  EXPECT_EQ(count(9), 1);
  platform::CLEARDEVICE();
  platform::LINE(0, 0, 99, 49);  // a slanted line touches one pixel per column
  EXPECT_EQ(count(9), 100);
  EXPECT_EQ(px(0, 0), 9);
  EXPECT_EQ(px(99, 49), 9);
}

TEST_F(Graphics, LineIsClippedAtEveryEdge) {
  struct Case {
    int x1, y1, x2, y2, pixels;
  };
  const Case cases[] = {
      {0, 478, 639, 478, 0},    // a wipe line wholly below the screen
      {0, 198, 639, 198, 320},  // cut at x = 319
      {638, 0, 638, 479, 0},    // wholly to the right
      {318, 0, 318, 479, 200},  // cut at y = 199
      {-1, 0, -1, 479, 0},      // wholly to the left
      {640, 0, 640, 479, 0},
      {-100, 10, 400, 10, 320},
      {INT_MIN, 5, INT_MAX, 5, 320},  // far off on both sides, still one row
      {7, INT_MIN, 7, INT_MAX, 200},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, -1},  // any diagonal; must simply be safe
  };
  for (const auto& c : cases) {
    platform::CLEARDEVICE();
    platform::SETCOLOR(3);
    platform::LINE(c.x1, c.y1, c.x2, c.y2);
    if (c.pixels >= 0) {
      EXPECT_EQ(count(3), c.pixels) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
  }
}

TEST_F(Graphics, LineCostsTimeOnTheClock) {
  const auto before = m().now();
  platform::LINE(0, 0, 639, 0);
  EXPECT_EQ(m().now() - before, platform::kLineCost);
}

TEST_F(Graphics, ImageSizeAndRoundTrip) {
  EXPECT_EQ(platform::IMAGESIZE(26, 51, 43, 69), 4 + 18 * 19);
  EXPECT_EQ(platform::IMAGESIZE(0, 0, 319, 199), 64004);
  EXPECT_EQ(platform::IMAGESIZE(0, 0, 255, 255), 0);  // more than 16 bits can say
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) m().screen.at(x, y) = static_cast<std::uint8_t>(x ^ y);
  Image img(platform::IMAGESIZE(26, 51, 43, 69));
  platform::GETIMAGE(26, 51, 43, 69, img);
  EXPECT_EQ(img[0], 17);
  EXPECT_EQ(img[2], 18);
  EXPECT_EQ(img[4], static_cast<std::uint8_t>(26 ^ 51));
  platform::CLEARDEVICE();
  platform::PUTIMAGE(100, 10, img, platform::NORMALPUT);
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 18; ++x)
      ASSERT_EQ(px(100 + x, 10 + y), static_cast<std::uint8_t>((26 + x) ^ (51 + y)));
}

TEST_F(Graphics, PutImageReplacesEveryPixelIncludingColourZero) {
  Image black(4 + 4, 0);
  black[0] = 1;
  black[2] = 1;  // 2 x 2 of colour 0
  m().screen.pixels.fill(5);
  platform::PUTIMAGE(10, 10, black, platform::NORMALPUT);
  EXPECT_EQ(count(0), 4);
}

TEST_F(Graphics, PutImageEdgeRules) {
  struct Case {
    int x, y;
    bool drawn;
    int rows;  // rows that reach the screen when drawn
  };
  const Image img = make_image(18, 19, 1);
  const Case cases[] = {
      {0, 0, true, 19},   {302, 0, true, 19},  // right edge exactly at x = 319
      {303, 0, false, 0}, {-1, 0, false, 0},  {0, -1, false, 0},
      {0, 181, true, 19}, {0, 190, true, 10},  // rows below 199 are cut off
      {0, 199, true, 1},  {0, 200, false, 0},
  };
  for (const auto& c : cases) {
    platform::CLEARDEVICE();
    platform::PUTIMAGE(c.x, c.y, img, platform::NORMALPUT);
    EXPECT_EQ(64000 - count(0), c.drawn ? 18 * c.rows : 0) << c.x << "," << c.y;
  }
}

TEST_F(Graphics, PutImageNeverReadsPastItsBuffer) {
  Image img = make_image(18, 19, 1);
  img.resize(img.size() - 1);  // the header asks for one pixel more than the buffer holds
  platform::PUTIMAGE(0, 0, img, platform::NORMALPUT);
  EXPECT_EQ(count(0), 64000);
  const Image tiny = {0, 0, 0};
  platform::PUTIMAGE(0, 0, tiny, platform::NORMALPUT);
  EXPECT_EQ(count(0), 64000);
  Image huge = {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
  platform::PUTIMAGE(0, 0, huge, platform::NORMALPUT);
  EXPECT_EQ(count(0), 64000);
}

TEST_F(Graphics, PaletteComponentsAreSixBits) {
  platform::SETRGBPALETTE(200, 63, 0, 64);
  EXPECT_EQ(m().screen.palette[200], (platform::Rgb{63, 0, 0}));
  const auto gen = m().screen.generation;
  platform::SETRGBPALETTE(1, 1, 2, 3);
  EXPECT_GT(m().screen.generation, gen);  // a palette change is a new frame
  platform::SETRGBPALETTE(256, 1, 1, 1);  // out of range: ignored
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <span>
#include <vector>

#include "platform/crt.h"
#include "platform/graphics.h"
#include "support/machine_fixture.h"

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
    int columns, rows;  // what reaches the screen
  };
  const Image img = make_image(18, 19, 1);
  const Case cases[] = {
      {0, 0, 18, 19},   {302, 0, 18, 19},                 // right edge exactly at x = 319
      {303, 0, 17, 19}, {319, 0, 1, 19},                  // columns right of x = 319 are cut off
      {320, 0, 0, 0},   {-1, 0, 0, 0},    {0, -1, 0, 0},  // a corner off the screen draws nothing
      {0, 181, 18, 19}, {0, 190, 18, 10},                 // rows below 199 are cut off
      {0, 199, 18, 1},  {0, 200, 0, 0},   {310, 190, 10, 10},
  };
  for (const auto& c : cases) {
    platform::CLEARDEVICE();
    platform::PUTIMAGE(c.x, c.y, img, platform::NORMALPUT);
    EXPECT_EQ(64000 - count(0), c.columns * c.rows) << c.x << "," << c.y;
    // What shows is the image's top-left part, each row from its first pixel.
    for (int r = 0; r < c.rows; ++r) {
      for (int k = 0; k < c.columns; ++k) {
        ASSERT_EQ(px(c.x + k, c.y + r), img[static_cast<std::size_t>(4 + r * 18 + k)]) << c.x << "," << c.y;
      }
    }
  }
}

TEST_F(Graphics, PutImageDrawsOnlyThePixelsItsBufferHolds) {
  struct Case {
    const char* name;
    Image image;
    int pixels;  // drawn from the top-left corner, row after row of the image's width
    int width;
  };
  Image one_short = make_image(18, 19, 1);
  one_short.pop_back();  // the header asks for one pixel more than the buffer holds
  Image rows_short = make_image(18, 19, 1);
  rows_short.resize(4 + 18 * 5 + 7);  // five rows and 7 pixels of the sixth
  const Case cases[] = {
      {"one pixel short", one_short, 18 * 19 - 1, 18},
      {"five rows and a part row", rows_short, 18 * 5 + 7, 18},
      {"no header", {0, 0, 0}, 0, 1},
      {"a header and no pixels", {0, 0, 0, 0}, 0, 1},
      {"huge size words", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}, 3, 65536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A buffer of exactly the image's bytes, so that the sanitizer build sees any read past it.
    const auto exact = std::make_unique<std::uint8_t[]>(c.image.size());
    std::copy(c.image.begin(), c.image.end(), exact.get());
    platform::CLEARDEVICE();
    const auto before = m().screen.generation;
    platform::PUTIMAGE(0, 0, std::span<const std::uint8_t>(exact.get(), c.image.size()), platform::NORMALPUT);
    EXPECT_EQ(64000 - count(0), c.pixels);
    for (int i = 0; i < c.pixels; ++i) {
      ASSERT_EQ(px(i % c.width, i / c.width), c.image[static_cast<std::size_t>(4 + i)]) << i;
    }
    EXPECT_EQ(m().screen.generation > before, c.pixels > 0);  // a new frame only when something was drawn
  }
}

TEST_F(Graphics, PaletteComponentsAreSixBits) {
  platform::SETRGBPALETTE(200, 63, 0, 64);
  EXPECT_EQ(m().screen.palette[200], (platform::Rgb{63, 0, 0}));
  const auto gen = m().screen.generation;
  platform::SETRGBPALETTE(1, 1, 2, 3);
  EXPECT_GT(m().screen.generation, gen);  // a palette change is a new frame
  platform::SETRGBPALETTE(256, 1, 1, 1);  // out of range: ignored
}

// The graphics mode as the game's loaders ask after it: on while the machine is in it, off after TEXTMODE.
TEST_F(Graphics, InGraphicsModeIsTheMachinesModeUntilTextmode) {
  EXPECT_FALSE(platform::in_graphics_mode());
  m().graphics_mode = true;
  EXPECT_TRUE(platform::in_graphics_mode());
  platform::TEXTMODE(platform::CO80);
  EXPECT_FALSE(platform::in_graphics_mode());
}

}  // namespace

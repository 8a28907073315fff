// The screen's changed rectangle, which the window redraws: each drawing operation marks what it drew, a
// palette change the whole screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/geometry.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "support/machine_fixture.h"

namespace {

using platform::ScreenRect;
using testing_support::MachineTest;

class ChangedRect : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    screen().take_changed();
  }
  platform::Screen& screen() { return platform::machine().screen; }
};

platform::Image solid(int w, int h, std::uint8_t colour) {
  platform::Image img(static_cast<std::size_t>(4 + w * h), colour);
  img[0] = static_cast<std::uint8_t>(w - 1);
  img[1] = 0;
  img[2] = static_cast<std::uint8_t>(h - 1);
  img[3] = 0;
  return img;
}

// The 18 x 19 cell of column c, row r.
ScreenRect cell(int c, int r) {
  const int x = layout::column_x(c);
  const int y = layout::row_y(r);
  return ScreenRect{x, y, x + 18, y + 19};
}

TEST_F(ChangedRect, StartsWholeAndIsEmptyOnceTaken) {
  platform::Screen fresh;
  EXPECT_EQ(fresh.changed, ScreenRect::whole());
  EXPECT_TRUE(screen().take_changed().empty());
}

TEST_F(ChangedRect, APieceDrawnInACellMarksOnlyThatCell) {
  // One step of a drop: the piece's image put into its cell.
  const platform::Image piece = solid(18, 19, 0x21);
  platform::PUTIMAGE(layout::column_x(4), layout::row_y(3), piece, platform::NORMALPUT);
  EXPECT_EQ(screen().take_changed(), cell(4, 3));
  // The next step empties that cell and draws the one below: the two cells.
  platform::PUTIMAGE(layout::column_x(4), layout::row_y(3), solid(18, 19, 0x63), platform::NORMALPUT);
  platform::PUTIMAGE(layout::column_x(4), layout::row_y(4), piece, platform::NORMALPUT);
  const ScreenRect two = screen().take_changed();
  EXPECT_EQ(two, (ScreenRect{cell(4, 3).x0, cell(4, 3).y0, cell(4, 4).x1, cell(4, 4).y1}));
}

TEST_F(ChangedRect, APaletteChangeMarksTheWholeScreen) {
  platform::SETRGBPALETTE(7, 10, 20, 30);
  EXPECT_EQ(screen().take_changed(), ScreenRect::whole());
}

TEST_F(ChangedRect, ClearingMarksTheWholeScreen) {
  platform::CLEARDEVICE();
  EXPECT_EQ(screen().take_changed(), ScreenRect::whole());
}

TEST_F(ChangedRect, ALineMarksItsBoxClippedToTheScreen) {
  platform::LINE(30, 40, 10, 45);
  EXPECT_EQ(screen().take_changed(), (ScreenRect{10, 40, 31, 46}));
  platform::LINE(-50, 199, 400, 150);
  EXPECT_EQ(screen().take_changed(), (ScreenRect{0, 150, 320, 200}));
  platform::LINE(-10, -10, -1, -5);  // wholly off the screen: nothing drawn, nothing marked
  EXPECT_TRUE(screen().take_changed().empty());
}

TEST_F(ChangedRect, AnImageCutOffAtAnEdgeMarksThePartOnTheScreen) {
  platform::PUTIMAGE(100, 190, solid(20, 30, 5), platform::NORMALPUT);
  EXPECT_EQ(screen().take_changed(), (ScreenRect{100, 190, 120, 200}));
  // Past the right edge: the columns on the screen.
  platform::PUTIMAGE(310, 10, solid(20, 5, 5), platform::NORMALPUT);
  EXPECT_EQ(screen().take_changed(), (ScreenRect{310, 10, 320, 15}));
  platform::PUTIMAGE(-5, 10, solid(20, 5, 5), platform::NORMALPUT);  // left of the screen: not drawn
  EXPECT_TRUE(screen().take_changed().empty());
}

TEST_F(ChangedRect, TextMarksTheBoxOfItsStrokes) {
  platform::SETCOLOR(15);
  platform::OUTTEXTXY(40, 60, "Amoba");
  const ScreenRect r = screen().take_changed();
  ASSERT_FALSE(r.empty());
  // Every pixel the text drew lies inside, and the box is the text's, not the screen's.
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      if (screen().at(x, y) == 15) {
        EXPECT_TRUE(x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) << x << "," << y;
      }
    }
  }
  EXPECT_LT(r.x1 - r.x0, 100);
  EXPECT_LT(r.y1 - r.y0, 30);
}

TEST_F(ChangedRect, PixelsWrittenWithoutSayingWhereMarkTheWholeScreen) {
  screen().at(3, 4) = 9;
  platform::machine().touch_screen();
  EXPECT_EQ(screen().take_changed(), ScreenRect::whole());
  platform::frame_written();  // the picture loader's way
  EXPECT_EQ(screen().take_changed(), ScreenRect::whole());
}

TEST_F(ChangedRect, MarksAddUpUntilTaken) {
  platform::LINE(5, 5, 10, 5);
  platform::LINE(200, 100, 200, 120);
  EXPECT_EQ(screen().take_changed(), (ScreenRect{5, 5, 201, 121}));
}

}  // namespace

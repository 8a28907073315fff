// The data files as the game uses them: the pictures shown by the picture loader, the piece images taken
// from the menu with GETIMAGE, drawn and erased with PUTIMAGE, and the move number drawn and erased with
// OUTTEXTXY.
#include <gtest/gtest.h>

#include <string>

#include "assets/picture.h"
#include "game/move_number.h"
#include "layout/geometry.h"
#include "platform/graphics.h"
#include "rules/state.h"
#include "support/data_fixture.h"

namespace {

using platform::Image;

class GameContract : public testing_support::FontTest {
 protected:
  Image capture(int x1, int y1, int x2, int y2) {
    Image img(platform::IMAGESIZE(x1, y1, x2, y2));
    platform::GETIMAGE(x1, y1, x2, y2, img);
    return img;
  }
  Image capture(const layout::Corners& r) { return capture(r.x1, r.y1, r.x2, r.y2); }
  void SetUp() override {
    FontTest::SetUp();
    assets::KBE(unit, "menu.tom");
    p_ = capture(layout::kPlayerPiece);
    n_ = capture(layout::kComputerPiece);
    m_ = capture(layout::kEmptyCell);
    assets::KBE(unit, "tabla.tom");
    board_ = screen().pixels;
  }

  assets::FastLoad unit;
  Image p_, n_, m_;
  std::array<std::uint8_t, platform::kScreenPixels> board_{};
};

TEST_F(GameContract, DropsAndTheMarkerLeaveNoTraceOnTheBoard) {
  for (int c = 1; c <= 7; ++c) {
    const int x = layout::column_x(c);
    // The marker over the column, then erased with the empty cell.
    platform::PUTIMAGE(x, layout::kMarkerY, p_, platform::NORMALPUT);
    EXPECT_NE(screen().pixels, board_);
    platform::PUTIMAGE(x, layout::kMarkerY, m_, platform::NORMALPUT);
    EXPECT_TRUE(screen().pixels == board_) << "marker of column " << c;
    // A piece falling through every row, each step erased as the drop does.
    for (int r = 1; r <= 8; ++r) {
      platform::PUTIMAGE(x, layout::row_y(r), r % 2 == 0 ? p_ : n_, platform::NORMALPUT);
      platform::PUTIMAGE(x, layout::row_y(r), m_, platform::NORMALPUT);
    }
    EXPECT_TRUE(screen().pixels == board_) << "drop in column " << c;
  }
}

TEST_F(GameContract, MoveNumbersAreDrawnInTheirWindowAndErasedWithoutTrace) {
  rules::GameState g;
  for (int move = 1; move <= 28; ++move) {
    g.LEPES = static_cast<std::int16_t>(move);
    game::draw_move_number(g);
    // Only the window changed, and only to the move number's colour.
    for (int i = 0; i < platform::kScreenPixels; ++i) {
      const auto k = static_cast<std::size_t>(i);
      if (screen().pixels[k] == board_[k]) continue;
      ASSERT_EQ(screen().pixels[k], 200) << "move " << move;
      ASSERT_GE(i % 320, 256);
      ASSERT_LE(i % 320, 303);
      ASSERT_GE(i / 320, 65);
      ASSERT_LE(i / 320, 91);
    }
  }
  // Erased in the background's colour, the last number leaves the board as it was.
  platform::SETCOLOR(0);
  platform::OUTTEXTXY(layout::kMoveNumber.x, layout::kMoveNumber.y, g.S);
  EXPECT_TRUE(screen().pixels == board_);
}

// Each move number replaces the one before without a trace of it: the screen after numbers 1..n shows
// exactly what number n alone shows on the bare board, and the number drawn is kept for the next erase.
TEST_F(GameContract, EachMoveNumberReplacesTheOneBefore) {
  rules::GameState played;
  for (int move = 1; move <= 28; ++move) {
    played.LEPES = static_cast<std::int16_t>(move);
    game::draw_move_number(played);
    EXPECT_EQ(played.S, std::to_string(move));
    const auto after_all = screen().pixels;
    screen().pixels = board_;
    rules::GameState alone;
    alone.LEPES = played.LEPES;
    game::draw_move_number(alone);
    ASSERT_TRUE(screen().pixels == after_all) << "move " << move;
    ASSERT_FALSE(screen().pixels == board_) << "move " << move << " drew nothing";
  }
}

TEST_F(GameContract, ResultPicturesLandBesideTheBoard) {
  const auto sc = testing_support::read_bytes(testing_support::source_data_dir() / "nyert.sc");
  ASSERT_EQ(sc.size(), 30720u);
  const layout::Point places[3] = {layout::kPlayerWonPicture, layout::kComputerWonPicture,
                                   layout::kDrawPicture};
  for (std::size_t k = 0; k < 3; ++k) {
    screen().pixels = board_;
    const std::span<const std::uint8_t> record(sc.data() + k * 10240, 10240);
    platform::PUTIMAGE(places[k].x, places[k].y, record, platform::NORMALPUT);
    EXPECT_FALSE(screen().pixels == board_) << "record " << k + 1 << " drew nothing";
    // The board and its cells stay in view, and so does the move number's window.
    for (int y = 0; y < platform::kScreenHeight; ++y) {
      for (int x = 0; x < platform::kScreenWidth; ++x) {
        if (x >= places[k].x && y >= 95) continue;
        const auto i = static_cast<std::size_t>(y * 320 + x);
        ASSERT_EQ(screen().pixels[i], board_[i]) << "record " << k + 1 << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace

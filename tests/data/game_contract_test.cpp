// The data files as the game uses them: the pictures shown by the picture loader, the piece images taken
// from the menu with GETIMAGE, drawn and erased with PUTIMAGE, and the move number drawn and erased with
// OUTTEXTXY.
#include <gtest/gtest.h>

#include <string>

#include "assets/picture.h"
#include "data_fixture.h"
#include "game/move_number.h"
#include "game/state.h"
#include "platform/graphics.h"

namespace {

using platform::Image;

class GameContract : public testing_support::FontTest {
 protected:
  Image capture(int x1, int y1, int x2, int y2) {
    Image img(platform::IMAGESIZE(x1, y1, x2, y2));
    platform::GETIMAGE(x1, y1, x2, y2, img);
    return img;
  }
  void SetUp() override {
    FontTest::SetUp();
    assets::KBE("menu.tom");
    p_ = capture(26, 51, 43, 69);
    n_ = capture(26, 162, 43, 180);
    m_ = capture(44, 51, 61, 69);
    assets::KBE("tabla.tom");
    board_ = screen().pixels;
  }

  Image p_, n_, m_;
  std::array<std::uint8_t, platform::kScreenPixels> board_{};
};

TEST_F(GameContract, DropsAndTheMarkerLeaveNoTraceOnTheBoard) {
  for (int c = 1; c <= 7; ++c) {
    const int x = 18 * (c - 1) + 11;
    // The marker over the column, then erased with the empty cell.
    platform::PUTIMAGE(x, 13, p_, platform::NORMALPUT);
    EXPECT_NE(screen().pixels, board_);
    platform::PUTIMAGE(x, 13, m_, platform::NORMALPUT);
    EXPECT_TRUE(screen().pixels == board_) << "marker of column " << c;
    // A piece falling through every row, each step erased as the drop does.
    for (int r = 1; r <= 8; ++r) {
      platform::PUTIMAGE(x, 20 * r + 15, r % 2 == 0 ? p_ : n_, platform::NORMALPUT);
      platform::PUTIMAGE(x, 20 * r + 15, m_, platform::NORMALPUT);
    }
    EXPECT_TRUE(screen().pixels == board_) << "drop in column " << c;
  }
}

TEST_F(GameContract, MoveNumbersAreDrawnInTheirWindowAndErasedWithoutTrace) {
  platform::SETTEXTSTYLE(platform::TRIPLEXFONT, platform::HORIZDIR, 1);
  std::string shown;
  for (int lepes = 1; lepes <= 28; ++lepes) {
    platform::SETCOLOR(0);
    platform::OUTTEXTXY(260, 70, shown);
    platform::SETCOLOR(200);
    shown = std::to_string(lepes);
    platform::OUTTEXTXY(260, 70, shown);
    // Only the window changed, and only to the move number's colour.
    for (int i = 0; i < platform::kScreenPixels; ++i) {
      const auto k = static_cast<std::size_t>(i);
      if (screen().pixels[k] == board_[k]) continue;
      ASSERT_EQ(screen().pixels[k], 200) << "move " << lepes;
      ASSERT_GE(i % 320, 256);
      ASSERT_LE(i % 320, 303);
      ASSERT_GE(i / 320, 65);
      ASSERT_LE(i / 320, 91);
    }
  }
  platform::SETCOLOR(0);
  platform::OUTTEXTXY(260, 70, shown);
  EXPECT_TRUE(screen().pixels == board_);
}

// The game's own move number: each number of 1..28 replaces the one before, in colour 200, with the
// triplex font of size 1 at (260, 70), and the text is kept for the next erase.
TEST_F(GameContract, TheGamesMoveNumberReplacesTheOneBefore) {
  game::S.clear();
  for (int lepes = 1; lepes <= 28; ++lepes) {
    game::LEPES = static_cast<std::int16_t>(lepes);
    game::draw_move_number();
    EXPECT_EQ(game::S, std::to_string(lepes));
    const auto drawn = screen().pixels;
    screen().pixels = board_;
    platform::SETTEXTSTYLE(platform::TRIPLEXFONT, platform::HORIZDIR, 1);
    platform::SETCOLOR(200);
    platform::OUTTEXTXY(260, 70, std::to_string(lepes));
    ASSERT_TRUE(screen().pixels == drawn) << "move " << lepes;
  }
}

TEST_F(GameContract, ResultPicturesLandBesideTheBoard) {
  const auto sc = testing_support::read_bytes(testing_support::source_data_dir() / "nyert.sc");
  ASSERT_EQ(sc.size(), 30720u);
  const int places[3][2] = {{142, 110}, {147, 116}, {142, 118}};
  for (std::size_t k = 0; k < 3; ++k) {
    screen().pixels = board_;
    const std::span<const std::uint8_t> record(sc.data() + k * 10240, 10240);
    platform::PUTIMAGE(places[k][0], places[k][1], record, platform::NORMALPUT);
    EXPECT_FALSE(screen().pixels == board_) << "record " << k + 1 << " drew nothing";
    // The board and its cells stay in view, and so does the move number's window.
    for (int y = 0; y < platform::kScreenHeight; ++y) {
      for (int x = 0; x < platform::kScreenWidth; ++x) {
        if (x >= places[k][0] && y >= 95) continue;
        const auto i = static_cast<std::size_t>(y * 320 + x);
        ASSERT_EQ(screen().pixels[i], board_[i]) << "record " << k + 1 << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace

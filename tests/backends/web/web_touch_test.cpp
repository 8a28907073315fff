#include "backends/web/touch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using backends::web::TouchMouse;
using platform::InputEvent;
using Kind = InputEvent::Kind;

std::vector<Kind> kinds(const std::vector<InputEvent>& evs) {
  std::vector<Kind> k;
  for (const InputEvent& e : evs) k.push_back(e.kind);
  return k;
}

TEST(WebTouch, ATapIsAMoveThenAPressAndARelease) {
  TouchMouse t;
  const auto start = t.start(1, 320, 72, 100, 100, 0);
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0].kind, Kind::mouse_move);
  EXPECT_EQ(start[0].x, 320);
  EXPECT_EQ(start[0].y, 72);
  EXPECT_EQ(kinds(t.end(1)), (std::vector<Kind>{Kind::button_down, Kind::button_up}));
}

TEST(WebTouch, ADragMovesWithoutAButton) {
  TouchMouse t;
  t.start(1, 100, 20, 50, 50, 0);
  EXPECT_TRUE(t.move(1, 102, 20, 52, 50).empty());  // a finger's tremble is no drag
  const auto moved = t.move(1, 300, 20, 150, 50);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].kind, Kind::mouse_move);
  EXPECT_EQ(moved[0].x, 300);
  EXPECT_TRUE(t.tick(TouchMouse::kHold * 2).empty());
  EXPECT_TRUE(t.end(1).empty());
}

TEST(WebTouch, AHoldIsTheHeldLeftButtonUntilTheFingerLifts) {
  TouchMouse t;
  t.start(1, 400, 20, 50, 50, 1000);
  EXPECT_EQ(t.due(), 1000 + TouchMouse::kHold);
  EXPECT_TRUE(t.tick(1000 + TouchMouse::kHold - 1).empty());
  EXPECT_EQ(kinds(t.tick(1000 + TouchMouse::kHold)), (std::vector<Kind>{Kind::button_down}));
  EXPECT_FALSE(t.due().has_value());
  EXPECT_EQ(kinds(t.move(1, 420, 20, 90, 50)), (std::vector<Kind>{Kind::mouse_move}));
  EXPECT_EQ(kinds(t.end(1)), (std::vector<Kind>{Kind::button_up}));
}

TEST(WebTouch, ASecondFingerIsIgnored) {
  TouchMouse t;
  t.start(1, 100, 20, 50, 50, 0);
  EXPECT_TRUE(t.start(2, 500, 20, 250, 50, 0).empty());
  EXPECT_TRUE(t.move(2, 600, 20, 300, 50).empty());
  EXPECT_TRUE(t.end(2).empty());
  EXPECT_EQ(kinds(t.end(1)), (std::vector<Kind>{Kind::button_down, Kind::button_up}));
}

}  // namespace

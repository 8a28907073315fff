/*
 * Checks how touches become mouse events through a TouchPointer, which follows one finger at a
 * time by its id. Putting the finger down or dragging it only moves the pointer; lifting it gives
 * the press and the release, and a cancel lets go without either.
 */
#include "backends/web/touch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using backends::web::TouchPointer;
using platform::InputEvent;
using Kind = InputEvent::Kind;

std::vector<Kind> kinds(const std::vector<InputEvent>& evs) {
  std::vector<Kind> k;
  for (const InputEvent& e : evs) k.push_back(e.kind);
  return k;
}

// True for an empty list as well, so the callers check the events' number or kinds too.
bool all_fingers(const std::vector<InputEvent>& evs) {
  for (const InputEvent& e : evs) {
    if (!e.finger) return false;
  }
  return true;
}

TEST(WebTouch, ATapIsTheFingersPlaceThenAPressAndAReleaseThere) {
  TouchPointer t;
  const auto start = t.start(1, 320, 72);
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0].kind, Kind::mouse_move);
  EXPECT_EQ(start[0].x, 320);
  EXPECT_EQ(start[0].y, 72);
  const auto lift = t.end(1);
  EXPECT_EQ(kinds(lift), (std::vector<Kind>{Kind::button_down, Kind::button_up}));
  EXPECT_EQ(lift[0].button, platform::MouseButton::left);
  EXPECT_TRUE(all_fingers(start));
  EXPECT_TRUE(all_fingers(lift));
}

TEST(WebTouch, ADragFollowsTheFingerAndTheLiftPresses) {
  TouchPointer t;
  t.start(1, 100, 20);
  // The first step is only two pixels, 100 to 102, and must still give a move.
  for (const int x : {102, 300, 450}) {
    const auto moved = t.move(1, x, 20);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].kind, Kind::mouse_move);
    EXPECT_EQ(moved[0].x, x);
    EXPECT_TRUE(moved[0].finger);
  }
  EXPECT_EQ(kinds(t.end(1)), (std::vector<Kind>{Kind::button_down, Kind::button_up}));
  // Lifted: the finger's later events are nothing.
  EXPECT_TRUE(t.move(1, 200, 20).empty());
  EXPECT_TRUE(t.end(1).empty());
}

TEST(WebTouch, ACancelledTouchPressesNothing) {
  TouchPointer t;
  t.start(1, 100, 20);
  EXPECT_TRUE(t.cancel(1).empty());
  // The cancel has already let go of finger 1, so a late end must not turn into a click.
  EXPECT_TRUE(t.end(1).empty());
  // The next touch is a fresh one.
  EXPECT_EQ(t.start(2, 10, 10).size(), 1u);
}

TEST(WebTouch, ASecondFingerIsIgnored) {
  TouchPointer t;
  t.start(1, 100, 20);
  EXPECT_TRUE(t.start(2, 500, 20).empty());
  EXPECT_TRUE(t.move(2, 600, 20).empty());
  EXPECT_TRUE(t.end(2).empty());
  // Neither the end nor the cancel of finger 2 may release finger 1, whose lift still has to
  // click.
  EXPECT_TRUE(t.cancel(2).empty());
  EXPECT_EQ(kinds(t.end(1)), (std::vector<Kind>{Kind::button_down, Kind::button_up}));
}

}  // namespace

#include "screen/mouse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/machine_fixture.h"

namespace {

using platform::InputEvent;
using platform::MouseButton;

class GameMouse : public testing_support::MachineTest {
 protected:
  screen::MouseState mouse;
  void move(int x, int y, bool finger = false) {
    InputEvent ev;
    ev.kind = InputEvent::Kind::mouse_move;
    ev.x = x;
    ev.y = y;
    ev.finger = finger;
    m().deliver(ev);
  }
  void button(MouseButton b, bool down) {
    InputEvent ev;
    ev.kind = down ? InputEvent::Kind::button_down : InputEvent::Kind::button_up;
    ev.button = b;
    m().deliver(ev);
  }
};

// The left-button test is the button-status word compared with 1: the left button held now, alone. Each
// step changes the driver, then asks BALGOMB once.
TEST_F(GameMouse, LeftButtonTestIsTheStatusWordEqualToOne) {
  enum class Act { none, move, left_down, left_up, right_down, right_up, click_between };
  struct Step {
    const char* what;
    Act act;
    int y;  // for move and click_between: the row the pointer is on
    bool result;
    std::int16_t e3;
  };
  // The steps run in order on one machine and one MouseState, so a row cannot be moved or removed
  // alone: "left still held" is true only because the row before it pressed the button.
  const Step steps[] = {
      {"nothing pressed yet", Act::none, 0, false, 0},
      {"pointer to row 70", Act::move, 70, false, 0},
      {"left pressed", Act::left_down, 0, true, 70},
      {"left still held", Act::none, 0, true, 70},
      {"held and moved to row 90: the press stays at 70", Act::move, 90, true, 70},
      {"right as well: both down", Act::right_down, 0, false, 70},
      {"right released", Act::right_up, 0, true, 70},
      {"left released", Act::left_up, 0, false, 70},
      {"a whole click between two tests is not seen, its row is", Act::click_between, 120, false, 120},
      {"right alone", Act::right_down, 0, false, 120},
  };
  for (const Step& s : steps) {
    switch (s.act) {
      case Act::none:
        break;
      case Act::move:
        move(100, s.y);
        break;
      case Act::left_down:
        button(MouseButton::left, true);
        break;
      case Act::left_up:
        button(MouseButton::left, false);
        break;
      case Act::right_down:
        button(MouseButton::right, true);
        break;
      case Act::right_up:
        button(MouseButton::right, false);
        break;
      // Press and release both arrive before BALGOMB is asked, so it returns false, yet the
      // expected E3 goes from 70 to 120.
      case Act::click_between:
        move(100, s.y);
        button(MouseButton::left, true);
        button(MouseButton::left, false);
        break;
    }
    EXPECT_EQ(screen::BALGOMB(mouse), s.result) << s.what;
    EXPECT_EQ(mouse.E3, s.e3) << s.what;
  }
}

TEST_F(GameMouse, PositionReadIsTheHorizontalDriverUnitAndRestsWithTheMouse) {
  move(517, 33);
  EXPECT_EQ(screen::EGER(), 517);
  EXPECT_EQ(screen::EGER(), 517);
  move(900, 300);  // the driver stops at the edges of its range
  // 900 is beyond the right edge and is held at 639, the last of 640 horizontal units.
  EXPECT_EQ(screen::EGER(), 639);
  button(MouseButton::left, true);  // a button changes nothing about the position
  EXPECT_EQ(screen::EGER(), 639);
}

// The controls in effect are the chosen ones, with the finger's rules on top while the last pointer event
// came from a finger: a mouse's motion after a finger's gives the chosen ones back.
TEST_F(GameMouse, ControlsInEffectTakeTheFingersRulesWhileTheLastPointerCameFromAFinger) {
  const screen::Controls classic;
  EXPECT_EQ(screen::in_effect(classic), classic);
  move(100, 50, true);
  EXPECT_EQ(screen::in_effect(classic), classic.for_finger());
  EXPECT_NE(classic.for_finger(), classic);
  move(120, 50);
  EXPECT_EQ(screen::in_effect(classic), classic);
}

}  // namespace

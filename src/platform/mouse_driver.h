// The mouse driver's state in the 320 x 200 mode: horizontal 0..639 (two units a pixel), vertical 0..199.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

enum class MouseButton : std::uint8_t { left = 0, right = 1, middle = 2 };

struct MouseState {
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int x = 0;
  int y = 0;
};

struct PressInfo {
  int buttons = 0;  // the button-status word: every button held now
  int count = 0;    // presses of the asked button since the last query
  int x = 0;        // position of that button's last press
  int y = 0;
};

class MouseDriver {
 public:
  static constexpr int kMaxX = 639;
  static constexpr int kMaxY = 199;

  bool present = true;

  void move_to(int x, int y);  // clamped to the driver's range
  void press(MouseButton b);
  void release(MouseButton b);

  // Function 1 and 2: the cursor is visible while the show count is 0; it starts hidden at -1.
  void show() {
    if (cursor_level_ < 0) ++cursor_level_;
  }
  void hide() { --cursor_level_; }
  bool cursor_visible() const { return cursor_level_ == 0; }

  MouseState state() const;             // function 3
  PressInfo press_info(MouseButton b);  // function 5; starts the button's count again from 0

  // Whether the last motion or button came from a finger on a touch screen rather than a mouse (no driver
  // function: the port's touch is told apart so that it gets the rules a finger wants).
  bool finger() const { return finger_; }
  void set_finger(bool finger) { finger_ = finger; }

 private:
  // Without a driver the pointer rests at the centre of the range and no button is ever down.
  int x_ = 320;
  int y_ = 100;
  int buttons_ = 0;
  struct Press {
    int count = 0;
    int x = 0;
    int y = 0;
  };
  std::array<Press, 3> presses_{};
  int cursor_level_ = -1;
  bool finger_ = false;
};

}  // namespace platform

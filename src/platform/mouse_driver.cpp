/*
 * Keeps the pointer position, the held buttons and a press record for each button, which motion
 * and button events change and the queries read.
 */
#include "platform/mouse_driver.h"

#include <algorithm>

namespace platform {

void MouseDriver::move_to(int x, int y) {
  x_ = std::clamp(x, 0, kMaxX);
  y_ = std::clamp(y, 0, kMaxY);
}

void MouseDriver::press(MouseButton b) {
  const int bit = 1 << static_cast<int>(b);
  // A button already held counts no second press and keeps its recorded position.
  if ((buttons_ & bit) != 0) return;
  buttons_ |= bit;
  auto& p = presses_[static_cast<std::size_t>(b)];
  ++p.count;
  p.x = x_;
  p.y = y_;
}

void MouseDriver::release(MouseButton b) {
  buttons_ &= ~(1 << static_cast<int>(b));
}

MouseState MouseDriver::state() const {
  if (!present) return MouseState{0, 320, 100};
  return MouseState{buttons_, x_, y_};
}

PressInfo MouseDriver::press_info(MouseButton b) {
  if (!present) return PressInfo{0, 0, 0, 0};
  auto& p = presses_[static_cast<std::size_t>(b)];
  PressInfo info{buttons_, p.count, p.x, p.y};
  // Only the count restarts; the last press position stays for later queries.
  p.count = 0;
  return info;
}

}  // namespace platform

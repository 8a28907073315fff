#include "screen/mouse.h"

#include "platform/crt.h"
#include "platform/mouse.h"

namespace screen {

MouseState start_mouse() {
  MouseState m;
  m.E1 = static_cast<std::int16_t>(platform::mouse_read().x);
  m.E4 = m.E1;
  return m;
}

void ECURBE() {
  platform::mouse_show();
}

void ECURKI() {
  platform::mouse_hide();
}

std::int16_t EGER() {
  return static_cast<std::int16_t>(platform::mouse_read().x);
}

bool BALGOMB(MouseState& m) {
  const platform::PressInfo info = platform::mouse_press_info(platform::MouseButton::left);
  m.E3 = static_cast<std::int16_t>(info.y);
  return info.buttons == 1;
}

void wait_for_key_or_button(MouseState& m) {
  while (!(platform::KEYPRESSED() || BALGOMB(m))) {
  }
}

}  // namespace screen

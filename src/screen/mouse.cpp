#include "screen/mouse.h"

#include "platform/mouse.h"

namespace screen {

void ECURBE() {
  platform::mouse_show();
}

void ECURKI() {
  platform::mouse_hide();
}

std::int16_t EGER() {
  return static_cast<std::int16_t>(platform::mouse_read().x);
}

bool BALGOMB() {
  const platform::PressInfo info = platform::mouse_press_info(platform::MouseButton::left);
  E3 = static_cast<std::int16_t>(info.y);
  return info.buttons == 1;
}

void init_mouse_state() {
  E1 = static_cast<std::int16_t>(platform::mouse_read().x);
  E3 = 0;
  E4 = E1;
}

}  // namespace screen

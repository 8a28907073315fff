/*
 * Polls the pointer, the left button and the keyboard for the screens, leaving a press's row in
 * the caller's MouseState so that the menu can tell after a wait where the click fell.
 */
#include "screen/mouse.h"

#include "platform/crt.h"
#include "platform/mouse_functions.h"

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
  // A waiting key ends the loop before BALGOMB runs, so E3 then keeps its earlier row.
  while (!(platform::KEYPRESSED() || BALGOMB(m))) {
  }
}

bool left_button_down() {
  return (platform::mouse_read().buttons & 1) != 0;
}

bool left_clicked(MouseState& m) {
  const platform::PressInfo info = platform::mouse_press_info(platform::MouseButton::left);
  m.E3 = static_cast<std::int16_t>(info.y);
  // The count catches a press already released, the buttons one still held.
  return info.buttons == 1 || info.count > 0;
}

void forget_clicks() {
  platform::mouse_press_info(platform::MouseButton::left);
}

Controls in_effect(const Controls& chosen) {
  return platform::mouse_finger() ? chosen.for_finger() : chosen;
}

void take_esc() {
  constexpr std::uint8_t kEsc = 27;
  if (platform::next_key() == kEsc) platform::READKEY();
}

void wait_for_key_or_button(MouseState& m, bool held_button_waits) {
  if (!held_button_waits) {
    wait_for_key_or_button(m);
    return;
  }
  bool held = left_button_down();
  forget_clicks();
  for (;;) {
    if (platform::KEYPRESSED()) return;
    const bool down = left_clicked(m);
    // A button held from the start cannot end the wait: the look that sees its release only clears
    // `held`, and a later press counts.
    if (held) {
      held = left_button_down();
    } else if (down) {
      return;
    }
  }
}

}  // namespace screen

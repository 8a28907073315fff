/*
 * Passes the game's mouse calls to the machine's driver, telling the backend only when the
 * cursor's visibility flips. The reading calls copy their answer between the pump and the idle
 * poll.
 */
#include "platform/mouse_functions.h"

#include "platform/machine.h"

namespace platform {
namespace {

void tell_cursor(Machine& m, bool was_visible) {
  // From a show count of -2, one show gives -1 and the backend hears nothing.
  if (m.mouse.cursor_visible() != was_visible && m.has_backend())
    m.backend().cursor(m.mouse.cursor_visible());
}

}  // namespace

void mouse_show() {
  Machine& m = machine();
  const bool was = m.mouse.cursor_visible();
  m.mouse.show();
  tell_cursor(m, was);
}

void mouse_hide() {
  Machine& m = machine();
  const bool was = m.mouse.cursor_visible();
  m.mouse.hide();
  tell_cursor(m, was);
}

MouseState mouse_read() {
  Machine& m = machine();
  m.pump();
  const MouseState s = m.mouse.state();
  m.idle_poll();
  return s;
}

PressInfo mouse_press_info(MouseButton b) {
  Machine& m = machine();
  m.pump();
  const PressInfo info = m.mouse.press_info(b);
  m.idle_poll();
  return info;
}

bool mouse_finger() {
  return machine().mouse.finger();
}

}  // namespace platform

/*
 * Follows one finger by its id: start claims the pointer, move and end heed that id alone, and end
 * or cancel frees it.
 */
#include "backends/web/touch.h"

namespace backends::web {
namespace {

platform::InputEvent motion(int x, int y) {
  platform::InputEvent ev;
  ev.kind = platform::InputEvent::Kind::mouse_move;
  ev.x = x;
  ev.y = y;
  ev.finger = true;
  return ev;
}

platform::InputEvent button(bool down) {
  platform::InputEvent ev;
  ev.kind = down ? platform::InputEvent::Kind::button_down : platform::InputEvent::Kind::button_up;
  ev.button = platform::MouseButton::left;
  ev.finger = true;
  return ev;
}

}  // namespace

std::vector<platform::InputEvent> TouchPointer::start(long id, int x, int y) {
  if (down_) return {};  // a second finger is not a second pointer
  down_ = true;
  // A finger turned away above never has its id stored, so it stays ignored even after the first
  // lifts.
  id_ = id;
  return {motion(x, y)};
}

std::vector<platform::InputEvent> TouchPointer::move(long id, int x, int y) const {
  if (!down_ || id != id_) return {};
  return {motion(x, y)};
}

std::vector<platform::InputEvent> TouchPointer::end(long id) {
  if (!down_ || id != id_) return {};
  down_ = false;
  // Neither event sets a position: the click lands where the last motion put the pointer.
  return {button(true), button(false)};
}

std::vector<platform::InputEvent> TouchPointer::cancel(long id) {
  if (!down_ || id != id_) return {};
  // The next start can claim the pointer; motions already given stand.
  down_ = false;
  return {};
}

}  // namespace backends::web

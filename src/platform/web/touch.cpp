/*
 * Turns one finger's touch into left-button mouse events. A tap clicks at its lift; a finger kept
 * still is pressed by tick and released at its lift; a drag only moves the pointer. A touch runs
 * from start to end, and the calls between them act on one shared state.
 */
#include "platform/web/touch.h"

#include <cmath>

namespace platform::web {
namespace {

InputEvent motion(int x, int y) {
  InputEvent ev;
  ev.kind = InputEvent::Kind::mouse_move;
  ev.x = x;
  ev.y = y;
  return ev;
}

InputEvent button(bool down) {
  InputEvent ev;
  ev.kind = down ? InputEvent::Kind::button_down : InputEvent::Kind::button_up;
  ev.button = MouseButton::left;
  return ev;
}

}  // namespace

std::vector<InputEvent> TouchMouse::start(long id, int x, int y, double css_x, double css_y, Micros at) {
  if (state_ != State::none) return {};  // a second finger is not a second mouse
  state_ = State::pending;
  id_ = id;
  since_ = at;
  css_x_ = css_x;
  css_y_ = css_y;
  return {motion(x, y)};
}

std::vector<InputEvent> TouchMouse::move(long id, int x, int y, double css_x, double css_y) {
  if (state_ == State::none || id != id_) return {};
  if (state_ == State::pending) {
    // Measured from where the finger came down, so small steps add up; past the limit neither a
    // click nor a hold can follow.
    if (std::hypot(css_x - css_x_, css_y - css_y_) < kDragDistance) return {};
    state_ = State::dragging;
  }
  return {motion(x, y)};
}

std::vector<InputEvent> TouchMouse::end(long id) {
  if (state_ == State::none || id != id_) return {};
  const State was = state_;
  state_ = State::none;
  // Nothing was pressed while pending, so both halves of the click come now.
  if (was == State::pending) return {button(true), button(false)};
  if (was == State::held) return {button(false)};
  return {};
}

std::vector<InputEvent> TouchMouse::tick(Micros at) {
  if (state_ != State::pending || at - since_ < kHold) return {};
  state_ = State::held;
  return {button(true)};
}

std::optional<Micros> TouchMouse::due() const {
  if (state_ != State::pending) return std::nullopt;
  return since_ + kHold;
}

}  // namespace platform::web

#include "backends/web/touch.h"

#include <cmath>

namespace backends::web {
namespace {

platform::InputEvent motion(int x, int y) {
  platform::InputEvent ev;
  ev.kind = platform::InputEvent::Kind::mouse_move;
  ev.x = x;
  ev.y = y;
  return ev;
}

platform::InputEvent button(bool down) {
  platform::InputEvent ev;
  ev.kind = down ? platform::InputEvent::Kind::button_down : platform::InputEvent::Kind::button_up;
  ev.button = platform::MouseButton::left;
  return ev;
}

}  // namespace

std::vector<platform::InputEvent> TouchMouse::start(long id, int x, int y, double css_x, double css_y,
                                                    platform::Micros at) {
  if (state_ != State::none) return {};  // a second finger is not a second mouse
  state_ = State::pending;
  id_ = id;
  since_ = at;
  css_x_ = css_x;
  css_y_ = css_y;
  return {motion(x, y)};
}

std::vector<platform::InputEvent> TouchMouse::move(long id, int x, int y, double css_x, double css_y) {
  if (state_ == State::none || id != id_) return {};
  if (state_ == State::pending) {
    if (std::hypot(css_x - css_x_, css_y - css_y_) < kDragDistance) return {};
    state_ = State::dragging;
  }
  return {motion(x, y)};
}

std::vector<platform::InputEvent> TouchMouse::end(long id) {
  if (state_ == State::none || id != id_) return {};
  const State was = state_;
  state_ = State::none;
  if (was == State::pending) return {button(true), button(false)};
  if (was == State::held) return {button(false)};
  return {};
}

std::vector<platform::InputEvent> TouchMouse::tick(platform::Micros at) {
  if (state_ != State::pending || at - since_ < kHold) return {};
  state_ = State::held;
  return {button(true)};
}

std::optional<platform::Micros> TouchMouse::due() const {
  if (state_ != State::pending) return std::nullopt;
  return since_ + kHold;
}

}  // namespace backends::web

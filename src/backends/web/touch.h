// Touch as the mouse: a tap is a press and a release at its place, a drag is motion (the marker follows the
// finger), touching and holding still is the held left button. Pure code: points in the driver's units,
// times on the game's clock.
#pragma once

#include <optional>
#include <vector>

#include "platform/backend.h"
#include "platform/types.h"

namespace backends::web {

class TouchMouse {
 public:
  // A finger held this long without moving away is the held button.
  static constexpr platform::Micros kHold = 350000;
  // A finger that moves this far (in CSS pixels) from where it came down drags.
  static constexpr double kDragDistance = 12;

  // What each touch event gives the machine, in order.
  std::vector<platform::InputEvent> start(long id, int x, int y, double css_x, double css_y,
                                          platform::Micros at);
  std::vector<platform::InputEvent> move(long id, int x, int y, double css_x, double css_y);
  std::vector<platform::InputEvent> end(long id);
  // The held button once the finger has stayed long enough.
  std::vector<platform::InputEvent> tick(platform::Micros at);
  // When tick() has something to do, if anything waits.
  std::optional<platform::Micros> due() const;

 private:
  enum class State { none, pending, dragging, held };
  State state_ = State::none;
  long id_ = 0;
  platform::Micros since_ = 0;
  double css_x_ = 0;
  double css_y_ = 0;
};

}  // namespace backends::web

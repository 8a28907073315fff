// Touch as a phone player expects it: the finger is a pointer of its own kind (the machine gives it the
// finger's rules, whatever the controls). Where it comes down and as it moves, the pointer follows it (the
// marker goes to the column under it); when it lifts, the left button is pressed and released there (a
// drop, a menu line, "go on"). A second finger is not a second pointer; a cancelled touch presses nothing.
// Pure code: points in the driver's units.
#pragma once

#include <vector>

#include "platform/backend.h"

namespace backends::web {

class TouchPointer {
 public:
  // What each touch event gives the machine, in order.
  std::vector<platform::InputEvent> start(long id, int x, int y);
  std::vector<platform::InputEvent> move(long id, int x, int y) const;
  std::vector<platform::InputEvent> end(long id);
  std::vector<platform::InputEvent> cancel(long id);

 private:
  bool down_ = false;
  long id_ = 0;
};

}  // namespace backends::web

// The four mouse driver functions the game uses, over the machine's mouse driver, and the port's look at
// what moved the pointer last.
#pragma once

#include "platform/mouse_driver.h"

namespace platform {

void mouse_show();                          // function 1
void mouse_hide();                          // function 2
MouseState mouse_read();                    // function 3
PressInfo mouse_press_info(MouseButton b);  // function 5
// Whether the last motion or button came from a finger on a touch screen (no driver function, and no look
// for new input: MouseDriver::finger).
bool mouse_finger();

}  // namespace platform

// The four mouse driver functions the game uses, over the machine's mouse driver.
#pragma once

#include "platform/mouse_driver.h"

namespace platform {

void mouse_show();                          // function 1
void mouse_hide();                          // function 2
MouseState mouse_read();                    // function 3
PressInfo mouse_press_info(MouseButton b);  // function 5

}  // namespace platform

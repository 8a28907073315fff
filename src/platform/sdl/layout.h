// The window's share of the screen layout (platform/layout.h), by the names the window backend uses.
#pragma once

#include "platform/layout.h"

namespace platform::sdl {

using platform::driver_to_pointer;
using platform::DriverPoint;
using platform::fitting_scale;
using platform::integer_prescale;
using platform::letterbox;
using platform::Point;
using platform::pointer_to_driver;
using platform::Rect;
using platform::RelativeMotion;
using platform::screen_shape;
using platform::Size;
using platform::window_size;

}  // namespace platform::sdl

// The window system's connection under an SDL window. In a file of its own: Xlib's header, which this needs,
// defines macros of its own, Status among them.
#pragma once

#include <SDL.h>

namespace backends::sdl {

// The file descriptor of the X display connection that `window` belongs to; -1 for a window of another
// video driver (Wayland, ...).
int display_connection_fd(SDL_Window* window);

}  // namespace backends::sdl

/*
 * Asks SDL for the window's native handles and takes the X11 connection's descriptor from them, or
 * gives -1.
 */
#include "backends/sdl/display_connection.h"

#include <SDL_syswm.h>

namespace backends::sdl {

int display_connection_fd(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version before it fills in `info`, so it must be set first.
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return -1;
  if (info.subsystem != SDL_SYSWM_X11) return -1;
  return XConnectionNumber(info.info.x11.display);
}

}  // namespace backends::sdl

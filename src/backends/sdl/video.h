// The window and how the 320 x 200 screen is drawn into it, letterboxed, never stretched: with the sharp
// filter by whole multiples and one linear step to the window's rectangle of the screen's shape, or
// nearest-neighbour all the way.
//
// Two ways to the window. By default the screen is scaled in one pass by the program (scaler.h) straight into
// the window's own surface, and only the part of the window that shows what changed is drawn and sent; no
// renderer is made, so nothing of a GPU stack is loaded. Named in SDL_RENDER_DRIVER (opengl, opengles2, ...),
// one of SDL's accelerated renderers draws instead: the screen as a texture, scaled by the GPU in two steps
// (nearest-neighbour to the whole multiple, then linear), the whole window each frame.
// SDL_RENDER_DRIVER=software keeps the default.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "backends/common/window_layout.h"
#include "backends/common/window_options.h"
#include "backends/sdl/scaler.h"
#include "backends/sdl/sdl_handles.h"
#include "host/status.h"
#include "platform/screen.h"

namespace backends::sdl {

// A palette entry as an opaque ARGB pixel, its components widened to 8 bits.
std::uint32_t palette_to_argb(const platform::Rgb& c);

// Whether SDL_RENDER_DRIVER (the environment's, or a hint) names a renderer other than the software one.
bool renderer_asked_for();

class Video {
 public:
  Video() = default;
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;
  ~Video() { close(); }

  // Opens the window: nothing on success, otherwise why it failed (and nothing is left open).
  host::Status open(const backends::common::WindowOptions& options, const char* title);
  void close();
  bool is_open() const { return window_ != nullptr; }

  // Shows the screen where it changed (`changed`), or all of it after a new layout or a lost picture.
  void present(const platform::Screen& s, const platform::ScreenRect& changed);
  // The window's picture was lost (an expose) or its size changed: the next present shows all of it.
  void redraw();
  void toggle_fullscreen();
  void recreate_textures();

  bool minimized() const;
  // The screen's rectangle and the ratio of output pixels to window coordinates (2 on a doubled display).
  common::Rect dest() const { return dest_; }
  double pixel_ratio_x() const { return ratio_x_; }
  double pixel_ratio_y() const { return ratio_y_; }
  SDL_Window* window() const { return window_.get(); }
  // The X display connection's file descriptor, to wait on for input; -1 on other systems.
  int display_fd() const { return display_fd_; }
  static void show_cursor(bool visible);
  void relayout();

 private:
  host::Status create_renderer();
  host::Status create_textures();
  void destroy_textures();
  void present_surface(const platform::Screen& s, const platform::ScreenRect& changed);
  void present_renderer(const platform::Screen& s, const platform::ScreenRect& changed);
  void draw_renderer();

  backends::common::WindowOptions options_;
  // In the order of making: the members are released the other way round, textures before the renderer
  // before the window.
  WindowHandle window_;
  // The program's own way: the window's surface (the window owns it; it is taken afresh after every change
  // of size), the scaler for the screen's rectangle in it, and where the surface's pixels are not 32-bit
  // RGB, a surface of that kind to draw into and copy from.
  SDL_Surface* surface_ = nullptr;
  Scaler scaler_;
  SurfaceHandle staging_;
  bool whole_ = true;  // the next present draws and sends the whole window
  // SDL's renderer, when one was asked for.
  RendererHandle renderer_;
  TextureHandle screen_;  // 320 x 200, drawn with nearest-neighbour
  TextureHandle scaled_;  // the whole-multiple step of the sharp filter, drawn linearly
  common::Size scaled_size_{};
  std::vector<std::uint32_t> argb_;  // the screen in colour, for the texture
  common::Rect dest_{};
  double ratio_x_ = 1;
  double ratio_y_ = 1;
  common::Size windowed_size_{};  // restored when fullscreen is left
  bool fullscreen_ = false;
  bool have_frame_ = false;
  int display_fd_ = -1;
};

}  // namespace backends::sdl

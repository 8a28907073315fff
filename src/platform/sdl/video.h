// The window and how the 320 x 200 screen is drawn into it: palette to true colour, then nearest-neighbour
// to the largest whole multiple and one linear step to the window's rectangle of the screen's shape (sharp),
// or nearest-neighbour all the way; letterboxed, never stretched.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>

#include "platform/screen.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/status.h"
#include "platform/window_options.h"

namespace platform::sdl {

// A palette entry as an opaque ARGB pixel, its components widened to 8 bits.
std::uint32_t palette_to_argb(const Rgb& c);

class Video {
 public:
  Video() = default;
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;
  ~Video() { close(); }

  // Opens the window: nothing on success, otherwise why it failed (and nothing is left open).
  Status open(const WindowOptions& options, const char* title);
  void close();
  bool is_open() const { return window_ != nullptr; }

  // Draws the screen and shows it.
  void present(const Screen& s);
  // Shows the last frame again, laid out afresh (after a resize, an expose, a lost device).
  void redraw();
  void toggle_fullscreen();
  void recreate_textures();

  bool minimized() const;
  // The screen's rectangle and the ratio of output pixels to window coordinates (2 on a doubled display).
  Rect dest() const { return dest_; }
  double pixel_ratio_x() const { return ratio_x_; }
  double pixel_ratio_y() const { return ratio_y_; }
  SDL_Window* window() const { return window_.get(); }
  // The display's refresh rate, 60 when it does not say.
  int refresh_hz() const;
  void show_cursor(bool visible);
  void relayout();

 private:
  Status create_textures();
  void destroy_textures();
  void draw();

  WindowOptions options_;
  // In the order of making: the members are released the other way round, textures before the renderer
  // before the window.
  WindowHandle window_;
  RendererHandle renderer_;
  TextureHandle screen_;  // 320 x 200, drawn with nearest-neighbour
  TextureHandle scaled_;  // the whole-multiple step of the sharp filter, drawn linearly
  Size scaled_size_{};
  Rect dest_{};
  double ratio_x_ = 1;
  double ratio_y_ = 1;
  Size windowed_size_{};  // restored when fullscreen is left
  bool fullscreen_ = false;
  bool have_frame_ = false;
};

}  // namespace platform::sdl

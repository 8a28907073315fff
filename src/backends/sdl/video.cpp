#include "backends/sdl/video.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "backends/common/icon.h"
#include "backends/sdl/display_connection.h"

namespace backends::sdl {
namespace {

// Room kept for a window's title bar when the window is made as large as the desktop allows.
constexpr int kTitleBarAllowance = 48;

bool is_rgb32(const SDL_Surface* s) {
  const Uint32 f = s->format->format;
  return f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888;
}

SDL_Rect to_sdl(const common::Rect& r) {
  return SDL_Rect{r.x, r.y, r.w, r.h};
}

}  // namespace

std::uint32_t palette_to_argb(const platform::Rgb& c) {
  return 0xFF000000u | (std::uint32_t{platform::widen_6_to_8(c.r)} << 16) |
         (std::uint32_t{platform::widen_6_to_8(c.g)} << 8) | platform::widen_6_to_8(c.b);
}

bool renderer_asked_for() {
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  return asked != nullptr && *asked != '\0' && SDL_strcasecmp(asked, "software") != 0;
}

host::Status Video::open(const backends::common::WindowOptions& options, const char* title) {
  close();
  options_ = options;
  SDL_Rect usable{0, 0, 1024, 768};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const common::Size desktop{usable.w, usable.h};
  int scale = options.scale;
  if (scale > 0) {
    scale = common::fitting_scale(scale, options.aspect, desktop, kTitleBarAllowance);
    if (scale < options.scale) {
      std::fprintf(
          stderr, "amoba: --scale %d does not fit the desktop (%d x %d); the window is %d times the screen\n",
          options.scale, desktop.w, desktop.h, scale);
    }
  }
  common::Size size = common::window_size(scale, options.aspect, desktop, scale > 0 ? 0 : kTitleBarAllowance);
  if (scale == 0 && options.width > 0 && options.height > 0) {
    // The size it had when last closed, within the desktop and no smaller than the screen's shape.
    const common::Size shape = common::screen_shape(options.aspect);
    size.w = std::clamp(options.width, shape.w, std::max(shape.w, desktop.w));
    size.h = std::clamp(options.height, shape.h, std::max(shape.h, desktop.h - kTitleBarAllowance));
  }
  windowed_size_ = size;
  // Hidden until it can be drawn in: making a renderer may build the window anew, which should not show.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(
      SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h, flags));
  if (!window_) return host::failure(std::string("cannot open the window: ") + SDL_GetError());
  fullscreen_ = options.fullscreen;
  const common::Size shape = common::screen_shape(options.aspect);
  SDL_SetWindowMinimumSize(window_.get(), shape.w, shape.h);
  if (const SurfaceHandle icon{SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<std::uint32_t*>(common::icon_pixels().data()), common::kIconSize, common::kIconSize, 32,
          common::kIconSize * 4, SDL_PIXELFORMAT_ARGB8888)}) {
    SDL_SetWindowIcon(window_.get(), icon.get());
  }
  if (renderer_asked_for()) {
    if (host::Status failed = create_renderer()) {
      close();
      return failed;
    }
  } else {
    // The window's surface as the X server's shared memory (or the compositor's buffer), not a texture of
    // a renderer that SDL would otherwise make behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  display_fd_ = display_connection_fd(window_.get());
  SDL_ShowWindow(window_.get());
  relayout();
  if (!renderer_ && surface_ == nullptr) {
    host::Status failed = host::failure(std::string("cannot draw in the window: ") + SDL_GetError());
    close();
    return failed;
  }
  // A first frame through the whole way (a black screen), so the first real one costs no more than the rest.
  if (renderer_) {
    draw_renderer();
  } else {
    SDL_FillRect(surface_, nullptr, 0);
    SDL_UpdateWindowSurface(window_.get());
  }
  whole_ = true;
  return std::nullopt;
}

host::Status Video::create_renderer() {
  // No waiting for the display's refresh: the game's clock must not stall on a frame; frames are paced by
  // the backend instead.
  renderer_.reset(
      SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
  if (!renderer_) return host::failure(std::string("cannot draw in the window: ") + SDL_GetError());
  if (host::Status failed = create_textures()) return failed;
  // A black screen until the first frame.
  argb_.assign(platform::kScreenPixels, 0xFF000000u);
  SDL_UpdateTexture(screen_.get(), nullptr, argb_.data(), platform::kScreenWidth * 4);
  return std::nullopt;
}

host::Status Video::create_textures() {
  screen_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  platform::kScreenWidth, platform::kScreenHeight));
  if (!screen_) return host::failure(std::string("cannot draw in the window: ") + SDL_GetError());
  SDL_SetTextureScaleMode(screen_.get(), SDL_ScaleModeNearest);
  return std::nullopt;
}

void Video::destroy_textures() {
  scaled_.reset();
  screen_.reset();
  scaled_size_ = common::Size{};
}

void Video::recreate_textures() {
  if (!renderer_) return;
  destroy_textures();
  // A device that cannot give the texture back leaves the window black; present() does nothing then.
  static_cast<void>(create_textures());
  have_frame_ = false;
  whole_ = true;
}

void Video::close() {
  if (window_ && options_.on_close) {
    backends::common::WindowState state;
    state.fullscreen = fullscreen_;
    if (fullscreen_) {
      state.width = windowed_size_.w;
      state.height = windowed_size_.h;
    } else {
      SDL_GetWindowSize(window_.get(), &state.width, &state.height);
    }
    options_.on_close(state);
  }
  destroy_textures();
  renderer_.reset();
  staging_.reset();
  surface_ = nullptr;
  window_.reset();
  have_frame_ = false;
  whole_ = true;
  display_fd_ = -1;
}

void Video::relayout() {
  if (!window_) return;
  int ow = 0;
  int oh = 0;
  int ww = 0;
  int wh = 0;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  if (renderer_) {
    SDL_GetRendererOutputSize(renderer_.get(), &ow, &oh);
  } else {
    // A change of size makes the old surface invalid; SDL makes one of the new size.
    surface_ = SDL_GetWindowSurface(window_.get());
    if (surface_ == nullptr) return;
    ow = surface_->w;
    oh = surface_->h;
    staging_.reset();
    if (!is_rgb32(surface_)) {
      staging_.reset(SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888));
    }
  }
  ratio_x_ = ww > 0 ? static_cast<double>(ow) / ww : 1.0;
  ratio_y_ = wh > 0 ? static_cast<double>(oh) / wh : 1.0;
  dest_ = common::letterbox(common::Size{ow, oh}, options_.aspect);
  scaler_.configure(common::Size{dest_.w, dest_.h}, options_.filter);
  whole_ = true;
}

bool Video::minimized() const {
  if (!window_) return true;
  return (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void Video::show_cursor(bool visible) {
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void Video::present(const platform::Screen& s, const platform::ScreenRect& changed) {
  if (renderer_) {
    present_renderer(s, changed);
  } else {
    present_surface(s, changed);
  }
}

void Video::present_surface(const platform::Screen& s, const platform::ScreenRect& changed) {
  if (surface_ == nullptr) relayout();
  if (surface_ == nullptr) return;
  const bool whole = whole_;
  const common::Rect area = whole ? common::Rect{0, 0, dest_.w, dest_.h} : scaler_.reach(changed);
  if (area.w <= 0 || area.h <= 0) return;
  SDL_Surface* target = staging_ ? staging_.get() : surface_;
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  if (whole) {
    // The border as well: black.
    SDL_FillRect(target, nullptr, 0);
  }
  auto* origin = static_cast<std::uint32_t*>(target->pixels) +
                 static_cast<std::ptrdiff_t>(dest_.y) * (target->pitch / 4) + dest_.x;
  scaler_.draw(s, area, origin, target->pitch / 4);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  SDL_Rect sent = whole ? SDL_Rect{0, 0, surface_->w, surface_->h}
                        : SDL_Rect{dest_.x + area.x, dest_.y + area.y, area.w, area.h};
  if (staging_) {
    SDL_Rect to = sent;
    SDL_BlitSurface(staging_.get(), &sent, surface_, &to);
  }
  const int failed =
      whole ? SDL_UpdateWindowSurface(window_.get()) : SDL_UpdateWindowSurfaceRects(window_.get(), &sent, 1);
  // A surface that went stale (the window's size changed before its event came) is taken afresh, and the
  // whole picture drawn at the next frame.
  if (failed != 0) {
    surface_ = nullptr;
    whole_ = true;
    return;
  }
  whole_ = false;
}

void Video::present_renderer(const platform::Screen& s, const platform::ScreenRect& changed) {
  if (!screen_) return;
  const platform::ScreenRect r = whole_ || !have_frame_ ? platform::ScreenRect::whole() : changed;
  if (!r.empty()) {
    std::uint32_t lut[256];
    for (std::size_t i = 0; i < 256; ++i) lut[i] = palette_to_argb(s.palette[i]);
    for (int y = r.y0; y < r.y1; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * platform::kScreenWidth;
      for (int x = r.x0; x < r.x1; ++x)
        argb_[row + static_cast<std::size_t>(x)] = lut[s.pixels[row + static_cast<std::size_t>(x)]];
    }
    const SDL_Rect rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    SDL_UpdateTexture(screen_.get(), &rect,
                      argb_.data() + static_cast<std::size_t>(r.y0) * platform::kScreenWidth +
                          static_cast<std::size_t>(r.x0),
                      platform::kScreenWidth * 4);
  }
  have_frame_ = true;
  whole_ = false;
  draw_renderer();
}

void Video::redraw() {
  relayout();
}

void Video::draw_renderer() {
  if (!renderer_) return;
  SDL_Renderer* const renderer = renderer_.get();
  const SDL_Rect d = to_sdl(dest_);
  const common::Size k = common::integer_prescale(dest_);
  const bool whole = dest_.w == k.w * platform::kScreenWidth && dest_.h == k.h * platform::kScreenHeight;
  SDL_Texture* source = screen_.get();
  if (options_.filter == backends::common::Filter::sharp && !whole && source != nullptr) {
    // First the whole multiple by nearest-neighbour, into a texture that is then scaled linearly.
    const common::Size want{k.w * platform::kScreenWidth, k.h * platform::kScreenHeight};
    if (!scaled_ || !(scaled_size_ == want)) {
      scaled_.reset();
      scaled_.reset(
          SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, want.w, want.h));
      scaled_size_ = want;
      if (scaled_) SDL_SetTextureScaleMode(scaled_.get(), SDL_ScaleModeLinear);
    }
    // Without render targets the nearest-neighbour picture is the best there is.
    if (scaled_ && SDL_SetRenderTarget(renderer, scaled_.get()) == 0) {
      SDL_RenderCopy(renderer, screen_.get(), nullptr, nullptr);
      source = scaled_.get();
    }
  }
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (source != nullptr) SDL_RenderCopy(renderer, source, nullptr, &d);
  SDL_RenderPresent(renderer);
}

void Video::toggle_fullscreen() {
  if (!window_) return;
  if (fullscreen_) {
    SDL_SetWindowFullscreen(window_.get(), 0);
    SDL_SetWindowSize(window_.get(), windowed_size_.w, windowed_size_.h);
    fullscreen_ = false;
  } else {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    windowed_size_ = common::Size{w, h};
    SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    fullscreen_ = true;
  }
  redraw();
}

}  // namespace backends::sdl

/*
 * Shows the 320 x 200 palette screen in a resizable SDL window. A frame goes from palette indices
 * through a colour table into a streaming texture, and from there, scaled and letterboxed, to the
 * window. Opening builds the window, renderer and texture in that order, and closing takes them
 * down in reverse. The destination rectangle must be worked out again whenever the output size
 * changes, which redrawing does before it paints. A flag records whether the texture holds a real
 * frame; until it does, redrawing only paints black.
 */
#include "platform/sdl/video.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/icon.h"

namespace platform::sdl {
namespace {

// Room kept for a window's title bar when the window is made as large as the desktop allows.
constexpr int kTitleBarAllowance = 48;

}  // namespace

// Packs an opaque pixel for the ARGB8888 textures: red in bits 16 to 23, green in 8 to 15, blue in
// 0 to 7.
std::uint32_t palette_to_argb(const Rgb& c) {
  return 0xFF000000u | (std::uint32_t{widen_6_to_8(c.r)} << 16) | (std::uint32_t{widen_6_to_8(c.g)} << 8) |
         widen_6_to_8(c.b);
}

// An empty result means success. Opening again first closes what was open, and a failure leaves no
// window behind.
Status Video::open(const WindowOptions& options, const char* title) {
  close();
  options_ = options;
  SDL_Rect usable{0, 0, 1024, 768};
  // The usable bounds leave out taskbars and docks. If they cannot be had the full display counts,
  // and the preset 1024 x 768 stands when neither call fills it in.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const Size size = window_size(options.scale, options.aspect, Size{usable.w, usable.h},
                                options.scale > 0 ? 0 : kTitleBarAllowance);
  // Kept even when starting in fullscreen, so that leaving it has a size to return to.
  windowed_size_ = size;
  // Hidden until its renderer exists: making one may build the window anew, which should not show.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(
      SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h, flags));
  if (!window_) return failure(std::string("cannot open the window: ") + SDL_GetError());
  fullscreen_ = options.fullscreen;
  const Size shape = screen_shape(options.aspect);
  SDL_SetWindowMinimumSize(window_.get(), shape.w, shape.h);
  // The surface borrows the icon's pixels without copying them, with rows of four bytes a pixel.
  // SDL keeps its own copy for the window, so the surface may go at the end of this block.
  if (const SurfaceHandle icon{
          SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon_pixels().data()), kIconSize,
                                             kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_ARGB8888)}) {
    SDL_SetWindowIcon(window_.get(), icon.get());
  }
  // No waiting for the display's refresh: the game's clock must not stall on a frame; frames are paced by
  // the backend instead.
  renderer_.reset(
      SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
  // The software renderer is the fallback where no accelerated one with render targets can be
  // made.
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_) {
    Status failed = failure(std::string("cannot draw in the window: ") + SDL_GetError());
    close();
    return failed;
  }
  if (Status failed = create_textures()) {
    close();
    return failed;
  }
  SDL_ShowWindow(window_.get());
  // The destination rectangle has to be set before the first draw below.
  relayout();
  // A first frame through the whole way (a black screen), so the first real one costs no more than the rest.
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(screen_.get(), nullptr, &pixels, &pitch) == 0) {
    // Clears by pitch, since a locked row may be longer than its 320 pixels. The frame flag stays
    // false: this is not a picture of the game.
    std::memset(pixels, 0, static_cast<std::size_t>(pitch) * kScreenHeight);
    SDL_UnlockTexture(screen_.get());
  }
  draw();
  return std::nullopt;
}

Status Video::create_textures() {
  screen_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  kScreenWidth, kScreenHeight));
  if (!screen_) return failure(std::string("cannot draw in the window: ") + SDL_GetError());
  // The base texture stays nearest-neighbour; smoothing is left to the second texture in draw().
  SDL_SetTextureScaleMode(screen_.get(), SDL_ScaleModeNearest);
  return std::nullopt;
}

void Video::destroy_textures() {
  scaled_.reset();
  screen_.reset();
  // Forgetting the size along with the texture keeps the two in step.
  scaled_size_ = Size{};
}

void Video::recreate_textures() {
  destroy_textures();
  // A device that cannot give the texture back leaves the window black; present() does nothing then.
  static_cast<void>(create_textures());
  // A new texture holds no picture, so redraw() paints black until the next present().
  have_frame_ = false;
}

void Video::close() {
  // Textures belong to the renderer, which frees them when it is destroyed, so their handles must
  // let go first. The renderer in turn goes before its window.
  destroy_textures();
  renderer_.reset();
  window_.reset();
  have_frame_ = false;
}

void Video::relayout() {
  if (!renderer_) return;
  int ow = 0, oh = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &ow, &oh);
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  // Output pixels for each window unit, which differ on high-density displays: an output 1920 wide
  // in a window 960 wide gives 2.0. A window of zero size gives 1.0 and avoids the division.
  ratio_x_ = ww > 0 ? static_cast<double>(ow) / ww : 1.0;
  ratio_y_ = wh > 0 ? static_cast<double>(oh) / wh : 1.0;
  dest_ = letterbox(Size{ow, oh}, options_.aspect);
}

bool Video::minimized() const {
  // No window, or a hidden one, counts as minimized too: nothing could be seen.
  if (!window_) return true;
  return (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

int Video::refresh_hz() const {
  SDL_DisplayMode mode{};
  if (window_ && SDL_GetWindowDisplayMode(window_.get(), &mode) == 0 && mode.refresh_rate > 0) {
    return mode.refresh_rate;
  }
  // Used when there is no window or the display does not tell its rate.
  return 60;
}

void Video::show_cursor(bool visible) {
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void Video::present(const Screen& s) {
  if (!screen_) return;
  std::array<std::uint32_t, 256> lut{};
  // The palette is converted once a frame, 256 entries, instead of once for each of the 64000
  // pixels.
  for (std::size_t i = 0; i < lut.size(); ++i) lut[i] = palette_to_argb(s.palette[i]);
  void* pixels = nullptr;
  int pitch = 0;
  // Without the lock this frame is skipped and the texture keeps what it had.
  if (SDL_LockTexture(screen_.get(), nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < kScreenHeight; ++y) {
    // Texture rows are found by pitch in bytes, screen rows by 320; the two need not be equal.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
    const std::uint8_t* src = s.pixels.data() + static_cast<std::size_t>(y * kScreenWidth);
    for (int x = 0; x < kScreenWidth; ++x) row[x] = lut[src[x]];
  }
  SDL_UnlockTexture(screen_.get());
  have_frame_ = true;
  draw();
}

void Video::redraw() {
  relayout();
  if (have_frame_) {
    draw();
  } else if (renderer_) {
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderPresent(renderer_.get());
  }
}

void Video::draw() {
  if (!renderer_) return;
  SDL_Renderer* const renderer = renderer_.get();
  const SDL_Rect d{dest_.x, dest_.y, dest_.w, dest_.h};
  const Size k = integer_prescale(dest_);
  // True when the destination is an exact multiple: with k of 3 x 3 that is 960 x 600, and one
  // nearest-neighbour copy then gives even pixels. A destination of 1000 x 625 with the same k
  // would need the extra step.
  const bool whole = dest_.w == k.w * kScreenWidth && dest_.h == k.h * kScreenHeight;
  SDL_Texture* source = screen_.get();
  if (options_.filter == Filter::sharp && !whole) {
    // First the whole multiple by nearest-neighbour, into a texture that is then scaled linearly.
    const Size want{k.w * kScreenWidth, k.h * kScreenHeight};
    // The intermediate texture is reused from frame to frame and made anew only when the multiple
    // changes or there is none.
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
  // Back to the window as target; otherwise the final copy would go into the intermediate texture.
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  // The clear paints the black bars around the picture.
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, source, nullptr, &d);
  SDL_RenderPresent(renderer);
}

void Video::toggle_fullscreen() {
  if (!window_) return;
  if (fullscreen_) {
    SDL_SetWindowFullscreen(window_.get(), 0);
    // Gives back the size the window had before fullscreen.
    SDL_SetWindowSize(window_.get(), windowed_size_.w, windowed_size_.h);
    fullscreen_ = false;
  } else {
    int w = 0, h = 0;
    // Must be read before the switch, after which the window reports the desktop's size.
    SDL_GetWindowSize(window_.get(), &w, &h);
    windowed_size_ = Size{w, h};
    SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    fullscreen_ = true;
  }
  // The output size has changed, so the layout is worked out again and the last frame is shown at
  // once.
  redraw();
}

}  // namespace platform::sdl

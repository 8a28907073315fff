// Owners of what SDL hands out: each frees its object, device or subsystem when it ends, so that no path out
// of a function leaves one open and the order of release is the order of the members.
//
// SDL's own rules for that order: a texture goes before its renderer (destroying a renderer frees its
// textures), a renderer before its window; an audio device is closed before the audio subsystem quits; and
// SDL_Quit comes after everything else.
#pragma once

#include <SDL.h>

#include <memory>
#include <utility>

#include "host/status.h"

namespace backends::sdl {

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

using WindowHandle = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererHandle = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TextureHandle = std::unique_ptr<SDL_Texture, TextureDeleter>;
using SurfaceHandle = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// An open audio device (id 0: none).
class AudioDeviceHandle {
 public:
  AudioDeviceHandle() = default;
  explicit AudioDeviceHandle(SDL_AudioDeviceID id) : id_(id) {}
  AudioDeviceHandle(AudioDeviceHandle&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  AudioDeviceHandle& operator=(AudioDeviceHandle&& other) noexcept {
    if (this != &other) {
      reset();
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  AudioDeviceHandle(const AudioDeviceHandle&) = delete;
  AudioDeviceHandle& operator=(const AudioDeviceHandle&) = delete;
  ~AudioDeviceHandle() { reset(); }

  // Closes the device; its callback has returned for the last time once this returns.
  void reset() {
    if (id_ != 0) SDL_CloseAudioDevice(std::exchange(id_, 0));
  }
  SDL_AudioDeviceID get() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  SDL_AudioDeviceID id_ = 0;
};

// SDL subsystems initialised by this owner, quit again when it ends.
class SubsystemHandle {
 public:
  SubsystemHandle() = default;
  SubsystemHandle(SubsystemHandle&& other) noexcept : flags_(std::exchange(other.flags_, 0)) {}
  SubsystemHandle& operator=(SubsystemHandle&& other) noexcept {
    if (this != &other) {
      reset();
      flags_ = std::exchange(other.flags_, 0);
    }
    return *this;
  }
  SubsystemHandle(const SubsystemHandle&) = delete;
  SubsystemHandle& operator=(const SubsystemHandle&) = delete;
  ~SubsystemHandle() { reset(); }

  // Initialises the subsystems `flags` (those held before are quit first); on failure none is held.
  host::Status init(Uint32 flags) {
    reset();
    if (SDL_InitSubSystem(flags) != 0) return host::failure(SDL_GetError());
    flags_ = flags;
    return std::nullopt;
  }
  void reset() {
    if (flags_ != 0) SDL_QuitSubSystem(std::exchange(flags_, 0));
  }
  explicit operator bool() const { return flags_ != 0; }

 private:
  Uint32 flags_ = 0;
};

// SDL itself, for the owner that uses it last: once armed, SDL_Quit is called when this ends (or is reset),
// which shuts down whatever is still initialised.
class LibraryHandle {
 public:
  LibraryHandle() = default;
  LibraryHandle(const LibraryHandle&) = delete;
  LibraryHandle& operator=(const LibraryHandle&) = delete;
  ~LibraryHandle() { reset(); }

  void arm() { armed_ = true; }
  // SDL is left as it is: the program ends without SDL_Quit (a part of it, the sound, does not answer).
  void leave() { armed_ = false; }
  void reset() {
    if (std::exchange(armed_, false)) SDL_Quit();
  }
  explicit operator bool() const { return armed_; }

 private:
  bool armed_ = false;
};

}  // namespace backends::sdl

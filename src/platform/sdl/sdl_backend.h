// The SDL2 window backend: a real window, PC-speaker sound, keyboard and mouse, in real time.
#pragma once

#include <memory>

#include "platform/backend.h"
#include "platform/window_options.h"

namespace platform::sdl {

std::unique_ptr<Backend> make_backend(const WindowOptions& window, const SoundOptions& sound);

}  // namespace platform::sdl

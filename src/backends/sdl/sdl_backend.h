// The SDL2 window backend: a real window, PC-speaker sound, keyboard and mouse, in real time.
#pragma once

#include <memory>

#include "backends/sdl/probes.h"
#include "platform/backend.h"
#include "platform/window_options.h"

namespace backends::sdl {

// The backend of a window run. The probes, when given, watch it at work and must outlive it.
std::unique_ptr<platform::Backend> make_backend(const platform::WindowOptions& window,
                                                const platform::SoundOptions& sound,
                                                const Probes& probes = {});

}  // namespace backends::sdl

// The SDL2 window backend: a real window, PC-speaker sound, keyboard and mouse, in real time.
#pragma once

#include <memory>
#include <string>

#include "backends/common/window_options.h"
#include "backends/sdl/probes.h"
#include "platform/backend.h"

namespace backends::sdl {

// The backend of a window run. The probes, when given, watch it at work and must outlive it. The title is
// the run's language's (texts::Texts::window_title); empty: the game's own.
std::unique_ptr<platform::Backend> make_backend(const backends::common::WindowOptions& window,
                                                const backends::common::SoundOptions& sound,
                                                const Probes& probes = {}, const std::string& title = {});

}  // namespace backends::sdl

// The speaker's synthesis as a module of its own for the page's sound thread (the AudioWorklet): the same
// backends::common::SpeakerSynth as every backend's, behind a few plain C calls. Built with Emscripten as a
// standalone WebAssembly module, `speaker-synth.wasm`, which speaker-worklet.js instantiates; nothing in it
// runs on the page's thread.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "backends/common/speaker_synth.h"

namespace {

// One synthesis at a time, for the one sound stream of the worklet that owns this instance.
struct Module {
  std::unique_ptr<backends::common::SpeakerSynth> synth;
  std::vector<float> block;
};

Module& module() {
  static Module m;
  return m;
}

}  // namespace

extern "C" {

// A fresh synthesis at `rate` samples a second, silent, at its sample 0.
__attribute__((used, visibility("default"))) void amoba_synth_start(int rate) {
  module().synth = std::make_unique<backends::common::SpeakerSynth>(
      backends::common::SynthSettings{rate, backends::common::SpeakerModel::filtered, 1.0});
}

// From sample `at` of the synthesis on, the speaker is silent (0) or sounds 1193181 / divisor Hz.
__attribute__((used, visibility("default"))) void amoba_synth_set(double at, std::uint32_t divisor) {
  if (module().synth) module().synth->set(at, divisor);
}

// Renders the next `count` samples; returns where they are in the module's memory.
__attribute__((used, visibility("default"))) float* amoba_synth_render(int count) {
  Module& m = module();
  m.block.resize(static_cast<std::size_t>(count > 0 ? count : 0));
  if (m.synth) m.synth->render(std::span<float>(m.block));
  return m.block.data();
}

// The samples rendered so far, and the earliest sample a change still takes exactly.
__attribute__((used, visibility("default"))) double amoba_synth_rendered() {
  return module().synth ? static_cast<double>(module().synth->rendered()) : 0.0;
}
__attribute__((used, visibility("default"))) double amoba_synth_horizon() {
  return module().synth ? static_cast<double>(module().synth->horizon()) : 0.0;
}

// Whether the output is silence until the next change.
__attribute__((used, visibility("default"))) int amoba_synth_silent() {
  return !module().synth || module().synth->silent() ? 1 : 0;
}
}

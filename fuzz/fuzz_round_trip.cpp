// The record-then-replay round trip: any valid script is run headless with its session recorded; the
// recording, read back as a script, runs to the same trace, line for line, exit line and all. Snapshots are
// left out of the script first (a picture is no input, so no recording holds it; the snap event's only mark
// on a run is the time it comes at). The game runs on tiny data files of its own.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/headless_setup.h"
#include "fuzz_support.h"
#include "run/program_run.h"
#include "screen/controls.h"
#include "session/script.h"

namespace {

constexpr platform::Micros kLongestRun = 600'000'000;

// A run of `events` from the time of day `clock`; its trace. When `record` is given the session is recorded
// there.
std::string run_once(const session::EventList& events, const platform::TimeOfDay& clock,
                     const screen::Controls& controls, bool grey, const std::string* record) {
  backends::headless::HeadlessSetup headless;
  headless.events = events;
  headless.clock = clock;
  headless.on_snap = [](const std::string&, const platform::Machine&) {};
  std::ostringstream trace;
  run::Plan plan;
  plan.data_dir = fuzz_support::scratch_data_dir();
  plan.arguments = grey ? std::vector<std::string>{"amoba", "m"} : std::vector<std::string>{"amoba"};
  plan.controls = controls;
  plan.trace_out = &trace;
  if (record != nullptr) plan.record_path = *record;
  run::Run program_run(std::move(plan), [&headless] { return backends::headless::make_backend(headless); });
  if (program_run.refused()) __builtin_trap();
  program_run.play();
  return trace.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  fuzz_support::silence_stdout();
  // The smallest data set the game runs on: any palette, pictures of one pixel, empty result pictures.
  const std::vector<std::uint8_t> palette(768, 21);
  fuzz_support::write_data_file("dirmegos.col", palette.data(), palette.size());
  const std::uint8_t one_pixel[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 40};
  for (const char* name : {"fokep.tom", "menu.tom", "tabla.tom"}) {
    fuzz_support::write_data_file(name, one_pixel, sizeof one_pixel);
  }
  const std::vector<std::uint8_t> results(3 * 10240, 0);
  fuzz_support::write_data_file("nyert.sc", results.data(), results.size());
  fuzz_support::copy_font("small.fnt");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  session::Script script;
  try {
    script = session::read_script(text, "fuzz.txt");
  } catch (const session::ScriptError&) {
    return 0;
  }
  const auto controls =
      screen::Controls::by_name(script.settings.controls.empty() ? "classic" : script.settings.controls);
  if (!controls) return 0;
  session::EventList input;
  for (const session::ScriptEvent& ev : script.events) {
    // A script of hours plays hours of the game when it keeps running (a held button restarts the
    // demonstration for ever): each run is kept to ten minutes of the clock.
    if (ev.at > kLongestRun || (ev.kind == session::ScriptEvent::Kind::skip && ev.to > kLongestRun)) return 0;
    if (ev.kind != session::ScriptEvent::Kind::snap) input.push_back(ev);
  }
  const platform::TimeOfDay clock = script.settings.clock.value_or(platform::TimeOfDay{});
  const std::string recording = (fuzz_support::scratch_data_dir() / "recording.txt").string();
  const std::string first = run_once(input, clock, *controls, script.settings.grey, &recording);

  // The recording is a script that gives its own settings.
  const session::Script replay = session::read_script_file(recording);
  if (!replay.settings.clock || replay.settings.grey != script.settings.grey ||
      replay.settings.controls != controls->name()) {
    __builtin_trap();
  }
  const std::string second =
      run_once(replay.events, *replay.settings.clock, *controls, replay.settings.grey, nullptr);
  if (first != second) {
    std::fprintf(stderr, "the replay's trace differs from the run's\n--- run\n%s--- replay\n%s",
                 first.c_str(), second.c_str());
    __builtin_trap();
  }
  return 0;
}

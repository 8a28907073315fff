#include "support/run_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>

#include "backends/headless/runner.h"
#include "game/main_program.h"
#include "session/script.h"

namespace flow_test {

std::vector<TraceEvent> RunResult::of(const std::string& ev) const {
  std::vector<TraceEvent> found;
  for (const auto& e : events) {
    if (e.ev == ev) found.push_back(e);
  }
  return found;
}

int RunResult::count(const std::string& ev) const {
  return static_cast<int>(of(ev).size());
}

RunResult run_script(const std::string& script, const RunSetup& setup) {
  RunResult result;
  backends::headless::HeadlessRun run;
  session::Script parsed;
  try {
    parsed = session::read_script(script, "script");
  } catch (const session::ScriptError& e) {
    ADD_FAILURE() << e.what();
    return result;
  }
  std::ostringstream trace;
  std::ostringstream out;
  run.trace = setup.trace_stream != nullptr ? setup.trace_stream : &trace;
  run.text_out = &out;
  run.events = std::move(parsed.events);
  // A recording's clock is the run's.
  run.clock = parsed.settings.clock.value_or(setup.clock);
  run.on_snap = setup.on_snap ? setup.on_snap : [](const std::string&, const platform::Machine&) {};
  run.wav_path = setup.wav_path;
  run.data_dir = setup.data;
  run.arguments = setup.args;
  run.input_observer = setup.input_observer;
  result.code = backends::headless::run_headless(run, [&setup] {
    if (setup.live == nullptr) return game::run_program(setup.controls);
    game::Program program(setup.controls);
    *setup.live = &program;
    const int code = game::run_program(program);
    *setup.live = nullptr;
    return code;
  });
  result.trace = trace.str();
  result.out = out.str();
  result.events = parse_trace(result.trace);
  return result;
}

}  // namespace flow_test

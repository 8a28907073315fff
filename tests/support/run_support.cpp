/*
 * Plays one script through the whole program in this process and gathers what it put out. The
 * script supplies the input events and perhaps the clock, the setup supplies the rest, and the
 * trace text is parsed into the events that of() and count() search.
 */
#include "support/run_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>

#include "backends/headless/headless_setup.h"
#include "run/program_run.h"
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
  backends::headless::HeadlessSetup headless;
  session::Script parsed;
  try {
    parsed = session::read_script(script, "script");
  } catch (const session::ScriptError& e) {
    // The result goes back as it was made, with code -1 and no events.
    ADD_FAILURE() << e.what();
    return result;
  }
  std::ostringstream trace;
  std::ostringstream out;
  headless.text_out = &out;
  headless.events = std::move(parsed.events);
  // A recording's clock is the run's.
  headless.clock = parsed.settings.clock.value_or(setup.clock);
  // An empty function stands in when the test gives none.
  headless.on_snap = setup.on_snap ? setup.on_snap : [](const std::string&, const platform::Machine&) {};
  headless.wav_path = setup.wav_path;
  run::Plan plan;
  plan.trace_out = setup.trace_stream != nullptr ? setup.trace_stream : &trace;
  plan.data_dir = setup.data;
  plan.arguments = setup.args;
  plan.controls = setup.controls;
  plan.language = setup.language;
  plan.input_observer = setup.input_observer;
  plan.announce = setup.announce;
  plan.pieces = setup.pieces;
  {
    run::Run program_run(std::move(plan), [&headless] { return backends::headless::make_backend(headless); });
    if (setup.live != nullptr) *setup.live = &program_run;
    result.code = program_run.play();
    if (setup.live != nullptr) *setup.live = nullptr;
  }
  result.trace = trace.str();
  result.out = out.str();
  // With a trace_stream set the local trace is empty, and so are the events.
  result.events = parse_trace(result.trace);
  return result;
}

}  // namespace flow_test

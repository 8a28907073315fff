// Whole demonstration games per second under the headless backend, animations included: every drop's
// steps, the tones, the end screen's sweep and wipe, all on the virtual clock, so the figure is the real
// CPU cost of a demo game.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>

#include "backends/headless/headless_setup.h"
#include "host/exit.h"
#include "platform/crt.h"
#include "platform/data_dir.h"
#include "run/program_run.h"
#include "session/script.h"

namespace {

constexpr int kDemos = 10;

// The build tree keeps the data files beside its programs.
std::filesystem::path data_dir() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "data";
}

// One 'd' every 100 s of virtual time: a demo game lasts well under a minute and then waits at its end
// screen; the next 'd' ends that screen and the menu takes it for the next demo. Esc quits at the end.
backends::headless::HeadlessSetup demo_run() {
  std::ostringstream script;
  for (int i = 0; i < kDemos; ++i) script << "at " << i * 100000 << " key d\n";
  script << "at " << kDemos * 100000 << " key esc\n";
  backends::headless::HeadlessSetup run;
  run.events = session::parse_script(script.str(), "demo bench");
  run.clock = platform::TimeOfDay{9, 30, 0, 0};
  return run;
}

// The whole program on `headless`'s script, its trace to `trace` when given.
int play(const backends::headless::HeadlessSetup& headless, std::ostream* trace = nullptr) {
  run::Plan plan;
  plan.data_dir = data_dir();
  plan.arguments = {"amoba"};
  plan.trace_out = trace;
  run::Run program_run(std::move(plan), [&headless] { return backends::headless::make_backend(headless); });
  return program_run.play();
}

void BM_WholeDemoGames(benchmark::State& state) {
  const backends::headless::HeadlessSetup run = demo_run();
  // Once with a trace, to be sure each demo played to its end screen.
  {
    std::ostringstream trace;
    const int code = play(run, &trace);
    const std::string t = trace.str();
    int screens = 0;
    for (auto at = t.find("\"ev\":\"screen\""); at != std::string::npos;
         at = t.find("\"ev\":\"screen\"", at + 1))
      ++screens;
    if (code != 0 || screens < kDemos - 1) {
      state.SkipWithError("the demos did not play to their end screens (no data files?)");
      return;
    }
    state.counters["end_screens"] = screens;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(play(run));
  }
  state.counters["demo_games_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kDemos, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeDemoGames)->Unit(benchmark::kMillisecond);

}  // namespace

// Peak memory against the length of a run: a headless run of N demonstration games, traced, in a process of
// its own, so that its peak resident size (the system's count for the finished child) is the run's alone.
// A run that keeps nothing of what it has shown costs the same for 300 games as for 3 000.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>

#include "backends/headless/headless_setup.h"
#include "run/program_run.h"
#include "session/script.h"

namespace {

std::filesystem::path data_dir() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "data";
}

// Counts the end screens in the trace (each line comes in one piece) and keeps none of it.
class CountingSink : public std::streambuf {
 public:
  int end_screens = 0;

 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (std::string_view(s, static_cast<std::size_t>(n)).find("\"ev\":\"screen\"") !=
        std::string_view::npos) {
      ++end_screens;
    }
    return n;
  }
};

// One 'd' every 100 s of virtual time (a demonstration, then its end screen's wait), Esc at the end.
int run_demos(int games) {
  std::ostringstream script;
  for (int i = 0; i < games; ++i) script << "at " << std::int64_t{i} * 100000 << " key d\n";
  script << "at " << std::int64_t{games} * 100000 << " key esc\n";
  CountingSink sink;
  std::ostream trace(&sink);
  backends::headless::HeadlessSetup headless;
  headless.events = session::parse_script(script.str(), "memory bench");
  run::Plan plan;
  plan.data_dir = data_dir();
  plan.arguments = {"amoba"};
  plan.trace_out = &trace;
  run::Run program_run(std::move(plan), [&headless] { return backends::headless::make_backend(headless); });
  const int code = program_run.play();
  // The demonstrations played to their end screens (a few outlast the 100 s and are ended by the next
  // 'd'), or the run does not count.
  return code == 0 && sink.end_screens >= games * 9 / 10 ? 0 : 1;
}

void BM_PeakMemoryOfADemoRun(benchmark::State& state) {
  const int games = static_cast<int>(state.range(0));
  long peak_kib = 0;
  for (auto _ : state) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(run_demos(games));
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the run did not end with code 0 after its end screens (no data files?)");
      return;
    }
    peak_kib = usage.ru_maxrss;
  }
  state.counters["games"] = games;
  state.counters["peak_MiB"] = static_cast<double>(peak_kib) / 1024.0;
}
BENCHMARK(BM_PeakMemoryOfADemoRun)->Arg(300)->Arg(3000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

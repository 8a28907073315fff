// Peak memory against the length of a script, in a process of its own (the system's count for the finished
// child): a script of N mouse moves read from its file and played to its end, and a script of N MiB read and
// then left at its first event (the program quits there), which is the cost of reading alone. Reading a
// script costs less than its size and a fixed amount.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "backends/headless/headless_setup.h"
#include "run/program_run.h"
#include "session/script.h"

namespace {

std::filesystem::path data_dir() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "data";
}

std::filesystem::path script_path() {
  return std::filesystem::temp_directory_path() /
         ("amoba-bench-script-" + std::to_string(::getpid()) + ".txt");
}

// Mouse moves a millisecond apart, `quit_first` with an Esc at 0 that quits at the menu before any of them;
// until the file holds `bytes` or `events` lines.
std::uintmax_t write_script(const std::filesystem::path& path, std::uint64_t events, std::uint64_t bytes,
                            bool quit_first) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (quit_first) out << "at 0 key esc\n";
  std::uint64_t written = 0;
  for (std::uint64_t i = 0; (events == 0 || i < events) && (bytes == 0 || written < bytes); ++i) {
    const std::string line = "at " + std::to_string(i + 1) + " mouse " + std::to_string(i % 640) + " " +
                             std::to_string(i % 200) + "\n";
    out << line;
    written += line.size();
  }
  if (!quit_first) out << "at " << events + 1000 << " key esc\n";
  out.close();
  return std::filesystem::file_size(path);
}

int run_script(const std::filesystem::path& path) {
  backends::headless::HeadlessSetup headless;
  headless.events = session::read_script_file(path.string()).events;
  run::Plan plan;
  plan.data_dir = data_dir();
  plan.arguments = {"amoba"};
  run::Run program_run(std::move(plan), [&headless] { return backends::headless::make_backend(headless); });
  return program_run.play() == 0 ? 0 : 1;
}

// The child's peak resident size in KiB, or -1 when it failed.
long peak_of_child(const std::filesystem::path& path) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(run_script(path));
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

void report(benchmark::State& state, long peak_kib, std::uintmax_t size) {
  if (peak_kib < 0) {
    state.SkipWithError("the run did not end with code 0 (no data files?)");
    return;
  }
  state.counters["script_MiB"] = static_cast<double>(size) / (1024.0 * 1024.0);
  state.counters["peak_MiB"] = static_cast<double>(peak_kib) / 1024.0;
}

void BM_PeakMemoryOfAScriptPlayed(benchmark::State& state) {
  const std::filesystem::path path = script_path();
  const std::uintmax_t size = write_script(path, static_cast<std::uint64_t>(state.range(0)), 0, false);
  long peak = 0;
  for (auto _ : state) peak = peak_of_child(path);
  std::filesystem::remove(path);
  state.counters["events"] = static_cast<double>(state.range(0));
  report(state, peak, size);
}
BENCHMARK(BM_PeakMemoryOfAScriptPlayed)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond);

void BM_PeakMemoryOfAScriptRead(benchmark::State& state) {
  const std::filesystem::path path = script_path();
  const std::uintmax_t size = write_script(path, 0, static_cast<std::uint64_t>(state.range(0)) << 20, true);
  long peak = 0;
  for (auto _ : state) peak = peak_of_child(path);
  std::filesystem::remove(path);
  report(state, peak, size);
}
BENCHMARK(BM_PeakMemoryOfAScriptRead)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

// The program's standard streams and the limits it starts under: no output takes the descriptor of a closed
// standard stream, a standard output that cannot be written is an error as any output is, a run refused at
// the limit of open files leaves nothing behind, and a stop signal ignored at the start stays ignored.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/stop_signal.h"
#include "support/case_name.h"
#include "support/child_process.h"
#include "support/fixture_data.h"
#include "support/leak_guard.h"
#include "support/scratch.h"

namespace flow_test {
namespace {

namespace fs = std::filesystem;

const std::string kQuit = "at 0 key esc\n";

// The program run by the shell after `prelude` (redirections, limits): `exec "$0" "$@"` follows it.
ChildResult run_after(const std::string& prelude, const std::vector<std::string>& args,
                      const std::string& redirect = "") {
  ChildSetup setup;
  setup.program = "/bin/bash";
  std::vector<std::string> all = {"-c", prelude + " exec \"$0\" \"$@\" " + redirect, AMOBA_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  return run_amoba(all, setup);
}

// --- No output takes the descriptor of a closed standard stream.

struct ClosedCase {
  std::string name;
  std::string redirect;
};

class ClosedStandardStream : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedStandardStream, TakesNoOutputsDescriptor) {
  FixtureData data;
  Scratch scratch{"streams"};
  const std::string trace = scratch.path("t.jsonl");
  const ChildResult r = run_after("",
                                  {"--headless", "--script", scratch.file("s.txt", kQuit), "--trace", trace,
                                   "--data", data.dir().string()},
                                  GetParam().redirect);
  EXPECT_EQ(r.code, 0) << r.err;
  // Every line of the trace is one JSON object: no farewell and no message in the middle of one.
  std::istringstream lines(read_file(trace));
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    EXPECT_EQ(line.front(), '{') << line;
    EXPECT_EQ(line.back(), '}') << line;
  }
  EXPECT_GT(count, 2);
}

INSTANTIATE_TEST_SUITE_P(Streams, ClosedStandardStream,
                         ::testing::Values(ClosedCase{"Output", ">&-"}, ClosedCase{"Error", "2>&-"},
                                           ClosedCase{"Input", "<&-"}, ClosedCase{"All", "<&- >&- 2>&-"}),
                         testing_support::CaseName());

// --- A standard output that cannot be written is an error, as any output is.

struct FullCase {
  std::string name;
  bool headless;                  // a headless run on a script that quits at once
  std::vector<std::string> args;  // or these words
};

class FullStandardOutput : public ::testing::TestWithParam<FullCase> {};

TEST_P(FullStandardOutput, EndsWithTheOutputsCode) {
  const FullCase& c = GetParam();
  FixtureData data;
  Scratch scratch{"streams"};
  std::vector<std::string> args = c.args;
  if (c.headless) {
    args = {"--headless", "--script", scratch.file("s.txt", kQuit), "--data", data.dir().string()};
  }
  const ChildResult r = run_after("", args, ">/dev/full");
  EXPECT_EQ(r.code, 74) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("No space left on device\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.rfind("amoba: ", 0), 0u) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Streams, FullStandardOutput,
                         ::testing::Values(FullCase{"Help", false, {"--help"}},
                                           FullCase{"Version", false, {"--version"}},
                                           FullCase{"HeadlessFarewell", true, {}}),
                         testing_support::CaseName());

TEST(FullStandardOutput, TheTracesExitLineGivesTheCodeTheRunEndsWith) {
  FixtureData data;
  Scratch scratch{"streams"};
  const std::string trace = scratch.path("t.jsonl");
  const ChildResult r = run_after("",
                                  {"--headless", "--script", scratch.file("s.txt", kQuit), "--trace", trace,
                                   "--data", data.dir().string()},
                                  ">/dev/full");
  EXPECT_EQ(r.code, 74);
  const std::string lines = read_file(trace);
  EXPECT_NE(lines.find("{\"t\":0,\"ev\":\"exit\",\"code\":74}\n"), std::string::npos) << lines;
}

// --- A run refused at the limit of open files leaves nothing it made.

TEST(DescriptorLimit, ARefusedRunLeavesNoFileItMade) {
#ifdef AMOBA_LSAN
  // The sanitizers' own checks (the vptr check's probe of memory) need descriptors of their own: at these
  // limits they report faults that are theirs.
  GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
  FixtureData data;
  int refused = 0;
  for (int limit = 4; limit <= 14; ++limit) {
    Scratch scratch{"streams"};
    const ChildResult r = run_after(
        "ulimit -n " + std::to_string(limit) + " &&",
        {"--headless", "--script", scratch.file("s.txt", kQuit), "--wav", scratch.path("w.wav"), "--record",
         scratch.path("r.txt"), "--trace", scratch.path("t.jsonl"), "--data", data.dir().string()});
    if (r.code != 74) continue;
    ++refused;
    for (const char* name : {"w.wav", "r.txt", "t.jsonl"}) {
      EXPECT_FALSE(fs::exists(scratch.path(name)))
          << name << " left at " << limit << " descriptors: " << r.err;
    }
  }
  EXPECT_GE(refused, 3) << "the limits refused too few runs to tell";
}

// --- A stop signal that was ignored when the program started stays ignored (nohup).

struct IgnoredCase {
  std::string name;
  int signal;
};

class IgnoredAtTheStart : public ::testing::TestWithParam<IgnoredCase> {};

TEST_P(IgnoredAtTheStart, StaysIgnoredAndTheOthersAreHandled) {
  const int ignored = GetParam().signal;
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(ignored, SIG_IGN);
    host::install_stop_signal();
    int wrong = 0;
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction now {};
      ::sigaction(s, nullptr, &now);
      const bool is_ignored = now.sa_handler == SIG_IGN;
      if (is_ignored != (s == ignored)) wrong |= 1 << (s & 7);
    }
    ::_exit(wrong);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "signals handled wrongly (bits of their numbers)";
}

INSTANTIATE_TEST_SUITE_P(Signals, IgnoredAtTheStart,
                         ::testing::Values(IgnoredCase{"Hangup", SIGHUP}, IgnoredCase{"Interrupt", SIGINT},
                                           IgnoredCase{"Terminate", SIGTERM}),
                         testing_support::CaseName());

}  // namespace
}  // namespace flow_test

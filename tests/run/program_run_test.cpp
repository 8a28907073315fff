// One run: the parts it owns, the one way out of it, and the machine that lives exactly as long as it.
#include "run/program_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "backends/headless/headless_backend.h"
#include "host/exit.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "session/script.h"
#include "support/fixture_data.h"
#include "support/recording_observer.h"
#include "support/trace_reader.h"

namespace {

// A headless backend whose display probe, the first thing the game asks of it, ends the program the way
// a test names.
class EndingBackend : public backends::headless::HeadlessBackend {
 public:
  EndingBackend(testing_support::RecordingObserver& observed, std::function<void()> end)
      : HeadlessBackend(session::InputScript(), platform::TimeOfDay{}, &observed), end_(std::move(end)) {}
  host::Status probe_display() override {
    end_();
    return HeadlessBackend::probe_display();
  }

 private:
  std::function<void()> end_;
};

// A headless backend that notes each screen it hears of, with the trace's last line at that moment.
class ScreenNotes : public backends::headless::HeadlessBackend {
 public:
  struct Heard {
    platform::Scene scene;
    std::string last_line;
  };
  ScreenNotes(session::InputScript script, platform::TimeOfDay clock, const std::ostringstream& trace)
      : HeadlessBackend(std::move(script), clock), trace_(trace) {}
  void scene(platform::Scene s) override {
    std::string written = trace_.str();
    if (!written.empty() && written.back() == '\n') written.pop_back();
    heard.push_back({s, written.substr(written.rfind('\n') + 1)});
  }
  std::vector<Heard> heard;

 private:
  const std::ostringstream& trace_;
};

struct WayOut {
  const char* name;
  std::function<void()> end;
  int code;
  std::string signal;  // the exit line's signal, when a stop signal ended the run
  bool stall_traced;
  std::string err;  // what the run says on standard error
  bool farewell;    // the shutdown ran
};

class RunWayOut : public testing::TestWithParam<WayOut> {};

// Every way out of the program reaches the run, which has the backend finish with the code and writes the
// trace's exit line last.
TEST_P(RunWayOut, FinishesTheBackendThenTracesTheExit) {
  const WayOut& c = GetParam();
  testing_support::RecordingObserver observed;
  std::ostringstream trace;
  run::Plan plan;
  plan.trace_out = &trace;
  run::Run program_run(std::move(plan), [&] { return std::make_unique<EndingBackend>(observed, c.end); });
  testing::internal::CaptureStderr();
  const int code = program_run.play();
  const std::string err = testing::internal::GetCapturedStderr();

  EXPECT_EQ(code, c.code);
  EXPECT_EQ(observed.finished_code, c.code) << "the backend finishes with the run's code";
  EXPECT_EQ(err, c.err);
  const auto events = flow_test::parse_trace(trace.str());
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().ev, "exit");
  EXPECT_EQ(events.back().num("code"), c.code);
  EXPECT_EQ(events.back().str("signal"), c.signal);
  const bool stalled = events.size() > 1 && events[events.size() - 2].ev == "stall";
  EXPECT_EQ(stalled, c.stall_traced);
  const bool farewell =
      !observed.text_lines.empty() &&
      platform::cp437_to_utf8(observed.text_lines.front()).find("Köszönöm") != std::string::npos;
  EXPECT_EQ(farewell, c.farewell);
  EXPECT_EQ(program_run.program(), nullptr) << "the game's state is gone once the program has ended";
}

INSTANTIATE_TEST_SUITE_P(
    Run, RunWayOut,
    testing::Values(
        WayOut{"QuitRequest", [] { throw host::QuitRequest{}; }, 0, "", false, "", true},
        WayOut{"ProgramExit", [] { host::halt(2); }, 2, "", false, "", false},
        WayOut{"StopSignal", [] { throw host::Stopped{SIGTERM}; }, 128 + SIGTERM, "SIGTERM", false, "",
               false},
        WayOut{"Stall", [] { throw host::Stall{}; }, host::exit_code::kStall, "", true, "", false},
        WayOut{"OutputFailed", [] { throw host::OutputFailed{"cannot write the snapshot x.png"}; },
               host::exit_code::kOutput, "", false, "amoba: cannot write the snapshot x.png\n", false}),
    [](const testing::TestParamInfo<WayOut>& param) { return std::string(param.param.name); });

// The backend hears of each screen of the game as it begins, just as the trace tells of it: the opening
// picture, the menu, the board (here the demonstration's), its end screen, and the menu again.
TEST(Run, TheBackendHearsOfEachScreenAsItBegins) {
  const flow_test::FixtureData data;
  std::ostringstream trace;
  run::Plan plan;
  plan.data_dir = data.dir();
  plan.trace_out = &trace;
  // The demonstration at this time of day ends with the player's side winning.
  session::Script script = session::read_script("at 0 key d\nat 20000 key esc\n", "script");
  ScreenNotes* notes = nullptr;
  run::Run program_run(std::move(plan), [&] {
    auto backend = std::make_unique<ScreenNotes>(session::InputScript(std::move(script.events)),
                                                 platform::TimeOfDay{12, 0, 10, 0}, trace);
    notes = backend.get();
    return backend;
  });
  EXPECT_EQ(program_run.play(), 0);
  ASSERT_NE(notes, nullptr);
  struct Want {
    platform::Scene scene;
    const char* ev;
    const char* name;
  };
  const std::vector<Want> want = {{platform::Scene::opening, "picture", "fokep.tom"},
                                  {platform::Scene::menu, "picture", "menu.tom"},
                                  {platform::Scene::board, "picture", "tabla.tom"},
                                  {platform::Scene::end_screen, "screen", "player-won"},
                                  {platform::Scene::menu, "picture", "menu.tom"}};
  ASSERT_EQ(notes->heard.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(notes->heard[i].scene, want[i].scene) << "screen " << i;
    const std::optional<flow_test::TraceEvent> last = flow_test::parse_trace_line(notes->heard[i].last_line);
    ASSERT_TRUE(last.has_value()) << notes->heard[i].last_line;
    EXPECT_EQ(last->ev, want[i].ev) << "screen " << i;
    EXPECT_EQ(last->str("name"), want[i].name) << "screen " << i;
  }
}

TEST(Run, TheMachineLivesExactlyAsLongAsTheRun) {
  EXPECT_THROW(platform::machine(), std::logic_error);
  testing_support::RecordingObserver observed;
  {
    run::Run program_run(run::Plan{}, [&] {
      return std::make_unique<EndingBackend>(observed, [] { throw host::QuitRequest{}; });
    });
    EXPECT_NO_THROW(platform::machine());
    EXPECT_EQ(program_run.play(), 0);
    EXPECT_NO_THROW(platform::machine()) << "the run's machine is there until the run ends";
  }
  EXPECT_THROW(platform::machine(), std::logic_error);
}

TEST(Run, ABackendThatCannotBeMadeEndsTheRunWithTheOutputsCode) {
  std::ostringstream trace;
  run::Plan plan;
  plan.trace_out = &trace;
  run::Run program_run(std::move(plan), [] { return std::unique_ptr<platform::Backend>(); });
  EXPECT_THROW(platform::machine(), std::logic_error) << "no machine without a backend";
  EXPECT_EQ(program_run.play(), host::exit_code::kOutput);
  EXPECT_EQ(trace.str(), "") << "nothing ran";
  EXPECT_THROW(program_run.play(), std::logic_error) << "a run is played once";
}

// The trace is opened last of the outputs (the backend's WAV file and the recording write as they open, and
// a run refused at the trace leaves them as they are): one that cannot be created is said with its reason,
// and the game never starts.
TEST(Run, ATraceThatCannotBeCreatedIsSaidAndTheGameNeverStarts) {
  const std::filesystem::path dir = testing::TempDir();
  run::Plan plan;
  plan.trace_path = dir.string();
  testing_support::RecordingObserver observed;
  bool started = false;
  testing::internal::CaptureStderr();
  run::Run program_run(std::move(plan), [&] {
    return std::make_unique<EndingBackend>(observed, [&started] { started = true; });
  });
  EXPECT_TRUE(program_run.refused());
  const int code = program_run.play();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, host::exit_code::kOutput);
  EXPECT_EQ(err, "amoba: --trace: cannot write " + dir.string() + ": Is a directory\n");
  EXPECT_FALSE(started);
}

// A backend that cannot be made (its WAV file cannot be created) refuses the run before the trace is
// opened: a trace that was there stays as it was.
TEST(Run, ABackendThatCannotBeMadeLeavesTheTraceUntouched) {
  const std::filesystem::path trace = std::filesystem::path(testing::TempDir()) / "untouched.jsonl";
  { std::ofstream(trace) << "as it was\n"; }
  run::Plan plan;
  plan.trace_path = trace.string();
  run::Run program_run(std::move(plan), [] { return std::unique_ptr<platform::Backend>(); });
  EXPECT_EQ(program_run.play(), host::exit_code::kOutput);
  std::ifstream in(trace);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "as it was");
  std::filesystem::remove(trace);
}

}  // namespace

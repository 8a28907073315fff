// What a run writes is whole or untouched: outputs checked and claimed before any is written, snapshots that
// may not take another file's name, a full disk or a file-size limit in the middle of a run, times whose
// sound no WAV file can hold, a second run writing the same file; and the command line's and the script's
// words shown safely.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "session/script.h"
#include "support/case_name.h"
#include "support/child_process.h"
#include "support/fixture_data.h"
#include "support/scratch.h"

namespace flow_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kQuit = "at 0 key esc\n";  // the opening screen leaves the key to the menu: quit
const std::string kOldText = "what was there before\n";

std::string last_line(const std::string& text) {
  std::string t = text;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  const auto at = t.rfind('\n');
  return at == std::string::npos ? t : t.substr(at + 1);
}

std::uint32_t u32_at(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < 4; ++k)
    v |= std::uint32_t{static_cast<unsigned char>(bytes[at + k])} << (8 * k);
  return v;
}

// A WAV file whose header's sizes agree with its length.
void expect_whole_wav(const std::string& path) {
  const std::string wav = read_file(path);
  ASSERT_GE(wav.size(), 44u) << path;
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(u32_at(wav, 4), wav.size() - 8);
  EXPECT_EQ(u32_at(wav, 40), wav.size() - 44);
}

// The program under a file-size limit (ulimit -f, in KiB).
ChildResult run_limited(int kib, const std::vector<std::string>& args) {
  ChildSetup setup;
  setup.program = "/bin/bash";
  std::vector<std::string> all = {"-c", "ulimit -f " + std::to_string(kib) + " && exec \"$0\" \"$@\"",
                                  AMOBA_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  return run_amoba(all, setup);
}

// --- A snapshot may not take the name of the script or of another output.

struct SnapCase {
  std::string name;
  std::string script_name;           // the script's file in the scratch directory
  std::vector<std::string> outputs;  // options naming files in the scratch directory ("--trace", "board.png")
  std::string snap_dir;              // empty: the current directory, the scratch directory
  std::string kept;                  // the file that must stay as it was
  std::string says;
};

class SnapshotNamedLikeAnotherFile : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SnapshotNamedLikeAnotherFile, IsRefusedBeforeTheRun) {
  const SnapCase& c = GetParam();
  FixtureData data;
  Scratch scratch{"outputs"};
  scratch.file("board.png", kOldText);
  scratch.file("sub/board.png", kOldText);
  const std::string script =
      scratch.file(c.script_name, "at 0 key j\nat 3000 snap board\nat 4000 key esc\nat 5000 key esc\n");
  std::vector<std::string> args = {"--headless", "--script", script, "--data", data.dir().string()};
  for (std::size_t k = 0; k + 1 < c.outputs.size(); k += 2) {
    args.push_back(c.outputs[k]);
    args.push_back(scratch.path(c.outputs[k + 1]));
  }
  if (!c.snap_dir.empty()) {
    args.push_back("--snap-dir");
    args.push_back(scratch.path(c.snap_dir));
  }
  ChildSetup setup;
  setup.cwd = scratch.dir();
  const std::string before = read_file(scratch.path(c.kept));
  const ChildResult r = run_amoba(args, setup);
  EXPECT_EQ(r.code, 74) << r.err;
  EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  EXPECT_EQ(read_file(scratch.path(c.kept)), before);
  EXPECT_TRUE(r.out.empty()) << "the run started: " << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, SnapshotNamedLikeAnotherFile,
    ::testing::Values(
        SnapCase{
            "Trace", "s.txt", {"--trace", "board.png"}, "", "board.png", "would replace the trace (--trace)"},
        SnapCase{"TheScriptItself", "board.png", {}, "", "board.png", "would replace the script"},
        SnapCase{"Recording",
                 "s.txt",
                 {"--record", "board.png"},
                 "",
                 "board.png",
                 "would replace the recording (--record)"},
        SnapCase{"WavFile",
                 "s.txt",
                 {"--wav", "board.png"},
                 "",
                 "board.png",
                 "would replace the WAV file (--wav)"},
        SnapCase{"TraceInTheSnapshotDirectory",
                 "s.txt",
                 {"--trace", "sub/board.png"},
                 "sub",
                 "sub/board.png",
                 "would replace the trace (--trace)"},
        SnapCase{"TraceByAnotherPath",
                 "s.txt",
                 {"--trace", "sub/../board.png"},
                 "",
                 "board.png",
                 "would replace the trace (--trace)"}),
    testing_support::CaseName());

// --- A run refused at the start leaves every output as it was.

struct RefusedCase {
  std::string name;
  std::vector<std::string> outputs;  // "{}" is the scratch directory
  std::string says;
};

class RunRefusedAtTheStart : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RunRefusedAtTheStart, LeavesTheOtherOutputsUntouched) {
  const RefusedCase& c = GetParam();
  FixtureData data;
  Scratch scratch{"outputs"};
  const std::string trace = scratch.file("t.jsonl", kOldText);
  const std::string record = scratch.file("r.txt", kOldText);
  std::vector<std::string> args = {"--headless", "--script",          scratch.file("s.txt", kQuit),
                                   "--data",     data.dir().string(), "--trace",
                                   trace,        "--record",          record};
  for (std::string a : c.outputs) {
    if (const auto at = a.find("{}"); at != std::string::npos) a.replace(at, 2, scratch.dir().string());
    args.push_back(a);
  }
  const ChildResult r = run_amoba(args);
  EXPECT_EQ(r.code, 74) << r.err;
  EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  EXPECT_EQ(read_file(trace), kOldText);
  EXPECT_EQ(read_file(record), kOldText);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, RunRefusedAtTheStart,
    ::testing::Values(
        RefusedCase{"WavInAMissingFolder", {"--wav", "{}/missing/x.wav"}, "x.wav: No such file or directory"},
        RefusedCase{"WavUnderAFile", {"--wav", "{}/t.jsonl/x.wav"}, "x.wav: Not a directory"}),
    testing_support::CaseName());

// A recording refused as it is made (its first line fails) leaves the trace as it was.
TEST(Outputs, RecordingThatCannotBeWrittenLeavesTheTraceUntouched) {
  FixtureData data;
  Scratch scratch{"outputs"};
  const std::string trace = scratch.file("t.jsonl", kOldText);
  const ChildResult r = run_amoba({"--headless", "--script", scratch.file("s.txt", kQuit), "--data",
                                   data.dir().string(), "--trace", trace, "--record", "/dev/full"});
  EXPECT_EQ(r.code, 74) << r.err;
  EXPECT_NE(r.err.find("cannot write the recording /dev/full: No space left on device"), std::string::npos)
      << r.err;
  EXPECT_EQ(read_file(trace), kOldText);
}

// A refused run makes no file that was not there.
TEST(Outputs, RefusedRunMakesNoNewFile) {
  FixtureData data;
  Scratch scratch{"outputs"};
  const ChildResult r = run_amoba({"--headless", "--script", scratch.file("s.txt", kQuit), "--data",
                                   data.dir().string(), "--trace", scratch.path("new.jsonl"), "--record",
                                   scratch.path("new.txt"), "--wav", scratch.path("missing/x.wav")});
  EXPECT_EQ(r.code, 74) << r.err;
  EXPECT_FALSE(fs::exists(scratch.path("new.jsonl")));
  EXPECT_FALSE(fs::exists(scratch.path("new.txt")));
}

// --- A file-size limit (ulimit -f) in the middle of a run: no SIGXFSZ, an output error naming the file,
// and what the file holds is whole.

// Mouse moves for a while, then the menu's quit: a recording of well over a KiB, a short trace.
std::string mouse_then_quit() {
  std::ostringstream s;
  for (int i = 0; i < 200; ++i) s << "at " << i << " mouse " << (i * 3) % 640 << " " << i % 200 << "\n";
  s << "at 300 key esc\n";
  return s.str();
}

TEST(Outputs, RecordingCutByTheFileSizeLimitHoldsWholeLinesAndTheTraceEndsWithTheCode) {
  FixtureData data;
  Scratch scratch{"outputs"};
  const std::string record = scratch.path("r.txt");
  const std::string trace = scratch.path("t.jsonl");
  const ChildResult r = run_limited(1, {"--headless", "--script", scratch.file("s.txt", mouse_then_quit()),
                                        "--data", data.dir().string(), "--record", record, "--trace", trace});
  EXPECT_EQ(r.code, 74) << r.err;
  EXPECT_NE(r.err.find("cannot write the recording " + record + ": File too large"), std::string::npos)
      << r.err;
  const std::string recorded = read_file(record);
  ASSERT_FALSE(recorded.empty());
  EXPECT_LE(recorded.size(), 1024u);
  EXPECT_EQ(recorded.back(), '\n') << "the recording ends inside a line";
  // A valid script up to its last whole event.
  EXPECT_NO_THROW(session::read_script(recorded, "r.txt")) << recorded;
  // The trace's exit line gives the code the process ended with.
  EXPECT_EQ(last_line(read_file(trace)), R"({"t":300,"ev":"exit","code":74})");
}

struct LimitCase {
  std::string name;
  std::string option;
  std::string file;
  std::string says;  // after the file's name
};

class OutputPastTheFileSizeLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(OutputPastTheFileSizeLimit, IsAnOutputErrorNamingTheFile) {
  const LimitCase& c = GetParam();
  FixtureData data;
  Scratch scratch{"outputs"};
  const std::string out = scratch.path(c.file);
  // A game and a demonstration: some seconds of sound, some KiB of trace.
  const ChildResult r = run_limited(
      1, {"--headless", "--script", scratch.file("s.txt", "at 0 key d\nat 20000 key esc\nat 20100 key esc\n"),
          "--data", data.dir().string(), c.option, out});
  EXPECT_EQ(r.code, 74) << "not killed by SIGXFSZ (153): " << r.err;
  EXPECT_NE(r.err.find(out + c.says), std::string::npos) << r.err;
  const std::string text = read_file(out);
  EXPECT_LE(text.size(), 1024u);
  if (c.option == "--trace") {
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "the trace ends inside a line";
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputPastTheFileSizeLimit,
                         ::testing::Values(LimitCase{"Trace", "--trace", "t.jsonl", ": File too large"},
                                           LimitCase{"Wav", "--wav", "s.wav", "': File too large"}),
                         testing_support::CaseName());

// --- Times whose sound no WAV file can hold: refused before anything is rendered.

struct LongTimeCase {
  std::string name;
  std::string script;
};

class WavPastTheFormat : public ::testing::TestWithParam<LongTimeCase> {};

TEST_P(WavPastTheFormat, IsRefusedAtOnceWith74) {
  FixtureData data;
  Scratch scratch{"outputs"};
  const std::string wav = scratch.path("long.wav");
  const std::string trace = scratch.path("t.jsonl");
  const ChildResult r = run_amoba({"--headless", "--script", scratch.file("s.txt", GetParam().script),
                                   "--data", data.dir().string(), "--wav", wav, "--trace", trace});
  EXPECT_EQ(r.code, 74) << r.err;
  EXPECT_NE(r.err.find("cannot hold the sound up to clock time"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("4 GiB"), std::string::npos) << r.err;
  expect_whole_wav(wav);
  EXPECT_NE(last_line(read_file(trace)).find(R"("ev":"exit","code":74})"), std::string::npos)
      << read_file(trace);
  // Nothing of the gap was rendered: the file holds the game's first seconds only.
  EXPECT_LT(fs::file_size(wav), std::uintmax_t{10} << 20);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, WavPastTheFormat,
    ::testing::Values(
        // 10^12 ms: the product of the time and the rate would pass 64 bits.
        LongTimeCase{"KeyAtTheLastTime", "at 0 key j\nat 1000000000000 key esc\nat 1000000000000 key esc\n"},
        // 10^9 ms, 11.6 days: far past the 12.4 hours a WAV file holds.
        LongTimeCase{"KeyAfterElevenDays", "at 0 key j\nat 1000000000 key esc\nat 1000000000 key esc\n"},
        LongTimeCase{"SkipPastTheFormat",
                     "at 0 key j\nat 1000 skip 50000000\nat 50000000 key esc\nat 50000000 key esc\n"}),
    testing_support::CaseName());

// A stop signal during a long render ends it there: the file is whole up to that point.
TEST(Outputs, StopSignalDuringTheFinalRenderIsHonoured) {
  FixtureData data;
  Scratch scratch{"outputs"};
  const std::string wav = scratch.path("long.wav");
  // Eleven hours of silence to render at the end (about a minute of work, 4 GB of samples).
  RunningAmoba run({"--headless", "--script",
                    scratch.file("s.txt", "at 0 key j\nat 40000000 key esc\nat 40000000 key esc\n"), "--data",
                    data.dir().string(), "--wav", wav});
  // Once the render has begun: the file grows past its first seconds.
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  const auto size = [&wav] {
    std::error_code ec;
    const std::uintmax_t n = fs::file_size(wav, ec);
    return ec ? 0 : n;
  };
  while (std::chrono::steady_clock::now() < deadline && size() < (std::uintmax_t{8} << 20)) {
    std::this_thread::sleep_for(20ms);
  }
  run.signal(SIGINT);
  const ChildResult r = run.wait(60);
  EXPECT_EQ(r.code, 130) << r.err;
  EXPECT_NE(r.err.find("SIGINT came while the sound was rendered"), std::string::npos) << r.err;
  expect_whole_wav(wav);
  EXPECT_LT(fs::file_size(wav), std::uintmax_t{3} << 30);
}

// --- A second run writing an output the first is writing is refused; the first's file is left alone.

TEST(Outputs, SecondWriterOfATraceIsRefused) {
  FixtureData data;
  Scratch scratch{"outputs"};
  const std::string trace = scratch.path("t.jsonl");
  std::ostringstream demos;
  for (int i = 0; i < 2000; ++i) demos << "at " << std::int64_t{i} * 100000 << " key d\n";
  RunningAmoba first({"--headless", "--script", scratch.file("demos.txt", demos.str()), "--data",
                      data.dir().string(), "--trace", trace});
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < deadline &&
         read_file(trace).find("\"demo\"") == std::string::npos) {
    std::this_thread::sleep_for(20ms);
  }
  for (const std::string option : {"--trace", "--record", "--wav"}) {
    const ChildResult second = run_amoba({"--headless", "--script", scratch.file("s.txt", kQuit), "--data",
                                          data.dir().string(), option, trace});
    EXPECT_EQ(second.code, 74) << option << ": " << second.err;
    EXPECT_NE(second.err.find(trace + ": Is being written by another run"), std::string::npos) << second.err;
  }
  first.signal(SIGTERM);
  const ChildResult r = first.wait(60);
  EXPECT_EQ(r.code, 143) << r.err;
  const std::string text = read_file(trace);
  EXPECT_EQ(text.rfind("{\"t\":", 0), 0u) << text.substr(0, 200);
  EXPECT_NE(last_line(text).find(R"("code":143,"signal":"SIGTERM")"), std::string::npos) << last_line(text);
}

// --- Empty values of options are usage errors; nothing is written under another option's name.

struct EmptyValueCase {
  std::string name;
  std::vector<std::string> args;
  std::string option;
};

class EmptyOptionValue : public ::testing::TestWithParam<EmptyValueCase> {};

TEST_P(EmptyOptionValue, IsAUsageError) {
  const EmptyValueCase& c = GetParam();
  FixtureData data;
  Scratch scratch{"outputs"};
  std::vector<std::string> args = {"--headless", "--script", scratch.file("s.txt", kQuit), "--data",
                                   data.dir().string()};
  args.insert(args.begin(), c.args.begin(), c.args.end());
  ChildSetup setup;
  setup.cwd = scratch.dir();
  const ChildResult r = run_amoba(args, setup);
  EXPECT_EQ(r.code, 64) << r.err;
  EXPECT_NE(r.err.find("amoba: " + c.option + ": the value is empty"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(scratch.dir() / "--wav"));
  EXPECT_FALSE(fs::exists(scratch.dir() / "--record"));
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, EmptyOptionValue,
    ::testing::Values(EmptyValueCase{"TraceInline", {"--trace=", "--wav", "w.wav"}, "--trace"},
                      EmptyValueCase{"TraceApart", {"--trace", ""}, "--trace"},
                      EmptyValueCase{"WavInline", {"--wav=", "--record", "r.txt"}, "--wav"},
                      EmptyValueCase{"RecordApart", {"--record", ""}, "--record"},
                      EmptyValueCase{"ClockInline", {"--clock="}, "--clock"},
                      EmptyValueCase{"SnapDirApart", {"--snap-dir", ""}, "--snap-dir"},
                      EmptyValueCase{"ControlsInline", {"--controls="}, "--controls"}),
    testing_support::CaseName());

// --- Control bytes from a script or the command line reach the terminal escaped.

struct ControlCase {
  std::string name;
  std::string script;              // the script's text
  std::vector<std::string> extra;  // more words on the command line
  std::string shown;               // what standard error shows instead
  int code;
};

class ControlBytesInMessages : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlBytesInMessages, AreShownEscaped) {
  const ControlCase& c = GetParam();
  FixtureData data;
  Scratch scratch{"outputs"};
  std::vector<std::string> args = {"--headless", "--script", scratch.file("s.txt", c.script), "--data",
                                   data.dir().string()};
  args.insert(args.end(), c.extra.begin(), c.extra.end());
  // In a directory of its own, where a folder named in the case is surely missing.
  ChildSetup setup;
  setup.cwd = scratch.dir();
  const ChildResult r = run_amoba(args, setup);
  EXPECT_EQ(r.code, c.code) << r.err;
  EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
  for (const char ch : r.err) {
    const auto b = static_cast<unsigned char>(ch);
    EXPECT_TRUE(b == '\n' || (b >= 0x20 && b != 0x7F)) << "a raw control byte " << int{b} << " in: " << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, ControlBytesInMessages,
    ::testing::Values(
        ControlCase{"EscapeSequenceAsAKey", "at 0 key \x1b[2J\n", {}, "unknown key '\\x1b[2J'", 64},
        ControlCase{"BellInAnEventName", "at 0 ring\x07\n", {}, "unknown event 'ring\\x07'", 64},
        ControlCase{"C1ControlInUtf8",
                    "at 0 key \xC2\x9B"
                    "2J\n",
                    {},
                    "'\\xc2\\x9b2J'",
                    64},
        ControlCase{"IgnoredWord", kQuit, {"\x1b]0;title\x07"}, "ignored: '\\x1b]0;title\\x07'", 0},
        ControlCase{
            "OutputName", kQuit, {"--trace", "missing/\x1b[31m.jsonl"}, "missing/\\x1b[31m.jsonl", 74}),
    testing_support::CaseName());

}  // namespace
}  // namespace flow_test

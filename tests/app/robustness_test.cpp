// The program run as a hostile user or a careless machine would run it: special files and endless files in
// place of its inputs, outputs that cannot be written, stop signals in the middle of a long run. Every way
// out is a clean exit with its documented code, and every output is whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/utf8.h"
#include "support/case_name.h"
#include "support/child_process.h"
#include "support/fixture_data.h"
#include "support/scratch.h"
#include "texts/texts.h"

namespace flow_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kFarewellUtf8 = std::string(texts::hungarian().farewell) + "\n\n";

// What can stand in a file's place.
enum class Stand { directory, fifo, zero_device, gigabyte };

// Puts it at `path`, in place of what was there.
void put(Stand what, const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  switch (what) {
    case Stand::directory:
      fs::create_directory(path);
      break;
    case Stand::fifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      break;
    case Stand::zero_device:
      fs::create_symlink("/dev/zero", path);
      break;
    case Stand::gigabyte:
      // A sparse file: a gigabyte of zeros that costs the disk nothing.
      { std::ofstream(path, std::ios::binary); }
      fs::resize_file(path, std::uintmax_t{1} << 30);
      break;
  }
}

std::string last_line(const std::string& text) {
  std::string t = text;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  const auto at = t.rfind('\n');
  return at == std::string::npos ? t : t.substr(at + 1);
}

int lines_in(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n' ? 1 : 0;
  return n;
}

std::uint32_t u32_at(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < 4; ++k)
    v |= std::uint32_t{static_cast<unsigned char>(bytes[at + k])} << (8 * k);
  return v;
}

// Waits (generously: the machine may be loaded) until `done` holds; whether it did.
bool eventually(const std::function<bool()>& done, std::chrono::seconds limit = 120s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return done();
}

std::uintmax_t size_of(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t n = fs::file_size(path, ec);
  return ec ? 0 : n;
}

// A script of demonstrations without end: one 'd' every 100 s of virtual time, for longer than any test
// waits.
std::string endless_demos() {
  std::ostringstream s;
  for (int i = 0; i < 20000; ++i) s << "at " << std::int64_t{i} * 100000 << " key d\n";
  return s.str();
}

// --- A font file that is no file, or too long to be one: the built-in font, one line on standard error.

struct FontCase {
  std::string name;
  std::string font;
  Stand stand;
  std::string reason;  // what the line on standard error says is wrong
};

class FontFileInPlace : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontFileInPlace, IsDrawnInTheBuiltInFontWithOneLine) {
  const FontCase& c = GetParam();
  FixtureData data;
  put(c.stand, data.dir() / c.font);
  Scratch scratch{"robust"};
  // The description is drawn in the small font, the move numbers of a demonstration in the triplex font.
  const std::string script =
      scratch.file("s.txt", c.font == "small.fnt" ? "at 0 key i\nat 100 key esc\nat 200 key esc\n"
                                                  : "at 0 key d\nat 20000 key esc\nat 20100 key esc\n");
  const ChildResult r = run_amoba({"--headless", "--script", script, "--data", data.dir().string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, kFarewellUtf8);
  const std::string line = "amoba: the font file \"" + (data.dir() / c.font).string() +
                           "\" is corrupt: " + c.reason + "; its text is drawn in the built-in font\n";
  EXPECT_EQ(r.err, line);
}

INSTANTIATE_TEST_SUITE_P(
    Robustness, FontFileInPlace,
    ::testing::Values(FontCase{"SmallFontDirectory", "small.fnt", Stand::directory,
                               "it cannot be read: Is a directory"},
                      FontCase{"TriplexFontDirectory", "triplex.fnt", Stand::directory,
                               "it cannot be read: Is a directory"},
                      FontCase{"SmallFontFifo", "small.fnt", Stand::fifo,
                               "it cannot be read: Is a FIFO (named pipe), not a file"},
                      FontCase{"SmallFontZeroDevice", "small.fnt", Stand::zero_device,
                               "it cannot be read: Is a device, not a file"},
                      FontCase{"TriplexFontGigabyte", "triplex.fnt", Stand::gigabyte,
                               "the file is 1073741824 bytes long, longer than any font file (33560088)"},
                      FontCase{"SmallFontGigabyte", "small.fnt", Stand::gigabyte,
                               "the file is 1073741824 bytes long, longer than any font file (33560088)"}),
    testing_support::CaseName());

// --- A quit at the very start: the farewell and exit 0, as a quit a moment later.

struct QuitCase {
  std::string name;
  std::string script;
};

class QuitAtTheStart : public ::testing::TestWithParam<QuitCase> {};

TEST_P(QuitAtTheStart, SaysTheFarewellAndExitsZero) {
  FixtureData data;
  Scratch scratch{"robust"};
  const std::string trace = scratch.path("t.jsonl");
  const ChildResult r = run_amoba({"--headless", "--script", scratch.file("s.txt", GetParam().script),
                                   "--trace", trace, "--data", data.dir().string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, kFarewellUtf8);
  EXPECT_TRUE(r.err.empty()) << r.err;
  EXPECT_NE(last_line(read_file(trace)).find(R"("ev":"exit","code":0})"), std::string::npos)
      << read_file(trace);
}

INSTANTIATE_TEST_SUITE_P(Robustness, QuitAtTheStart,
                         ::testing::Values(QuitCase{"AtZero", "at 0 quit\n"},
                                           QuitCase{"AtOne", "at 1 quit\n"},
                                           QuitCase{"AtZeroAfterAKey", "at 0 key j\nat 0 quit\n"}),
                         testing_support::CaseName());

// --- A FIFO in place of a data file: the program never waits on it.

struct FifoCase {
  std::string name;
  std::string file;
  std::string script;
  int code;
  std::string out;  // what standard output holds (a part of it)
  std::string err;  // a part of standard error; "{}" is the file's path
};

class DataFileThatIsAFifo : public ::testing::TestWithParam<FifoCase> {};

TEST_P(DataFileThatIsAFifo, IsRefusedAtOnce) {
  const FifoCase& c = GetParam();
  FixtureData data;
  put(Stand::fifo, data.dir() / c.file);
  Scratch scratch{"robust"};
  const ChildResult r =
      run_amoba({"--headless", "--script", scratch.file("s.txt", c.script), "--data", data.dir().string()});
  EXPECT_EQ(r.code, c.code) << r.out << r.err;
  EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
  std::string err = c.err;
  if (const auto at = err.find("{}"); at != std::string::npos)
    err.replace(at, 2, (data.dir() / c.file).string());
  EXPECT_NE(r.err.find(err), std::string::npos) << r.err;
}

const std::string kPlayAndQuit = "at 0 key j\nat 100 key esc\nat 200 key esc\n";
const std::string kFifoText = ": Is a FIFO (named pipe), not a file";

INSTANTIATE_TEST_SUITE_P(
    Robustness, DataFileThatIsAFifo,
    ::testing::Values(
        FifoCase{"Palette", "dirmegos.col", kPlayAndQuit, 3, "", "cannot open {}" + kFifoText},
        FifoCase{"OpeningPicture", "fokep.tom", kPlayAndQuit, 3, "", "cannot open {}" + kFifoText},
        FifoCase{"MenuPicture", "menu.tom", kPlayAndQuit, 3, "", "cannot open {}" + kFifoText},
        FifoCase{"BoardPicture", "tabla.tom", kPlayAndQuit, 3, "", "cannot open {}" + kFifoText},
        FifoCase{"ResultPictures", "nyert.sc", kPlayAndQuit, 240, "Runtime error 240 at nyert.sc:0.\n", ""},
        // The optional files: the description is left out as a missing one is, a font is the built-in one.
        FifoCase{"Description", "ismer.doc", "at 0 key i\nat 100 key esc\n", 0, kFarewellUtf8, ""},
        FifoCase{"SmallFont", "small.fnt", "at 0 key i\nat 100 key esc\nat 200 key esc\n", 0, kFarewellUtf8,
                 "the font file \"{}\" is corrupt: it cannot be read" + kFifoText},
        FifoCase{"TriplexFont", "triplex.fnt", "at 0 key d\nat 20000 key esc\nat 20100 key esc\n", 0,
                 kFarewellUtf8, "the font file \"{}\" is corrupt: it cannot be read" + kFifoText}),
    testing_support::CaseName());

// --- An endless or enormous description: read no further than a screen of it.

struct EndlessCase {
  std::string name;
  Stand stand;
  bool shown;  // whether the description screen comes (a device is no file: as good as missing)
};

class EndlessDescription : public ::testing::TestWithParam<EndlessCase> {};

TEST_P(EndlessDescription, IsReadNoFurtherThanTheScreenHolds) {
  const EndlessCase& c = GetParam();
  FixtureOptions options;
  options.description = std::nullopt;
  FixtureData data(options);
  put(c.stand, data.dir() / "ismer.doc");
  Scratch scratch{"robust"};
  const std::string trace = scratch.path("t.jsonl");
  const ChildResult r = run_amoba({"--headless", "--script",
                                   scratch.file("s.txt", "at 0 key i\nat 100 key esc\nat 200 key esc\n"),
                                   "--trace", trace, "--data", data.dir().string()});
  // Shown, the description takes the first Esc and the menu the second; left out, the menu takes the
  // first and the second is never read.
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, kFarewellUtf8);
  const std::string lines = read_file(trace);
  EXPECT_EQ(lines.find(R"("ev":"description")") != std::string::npos, c.shown) << lines;
}

INSTANTIATE_TEST_SUITE_P(Robustness, EndlessDescription,
                         ::testing::Values(EndlessCase{"ZeroDevice", Stand::zero_device, false},
                                           EndlessCase{"Gigabyte", Stand::gigabyte, true},
                                           EndlessCase{"Fifo", Stand::fifo, false}),
                         testing_support::CaseName());

// --- A script that is no file: a usage error naming it and the reason.

struct ScriptPlaceCase {
  std::string name;
  Stand stand;
  std::string says;
};

class ScriptThatIsNoFile : public ::testing::TestWithParam<ScriptPlaceCase> {};

TEST_P(ScriptThatIsNoFile, IsAUsageError) {
  const ScriptPlaceCase& c = GetParam();
  Scratch scratch{"robust"};
  const std::string script = scratch.path("script");
  put(c.stand, script);
  const ChildResult r = run_amoba({"--headless", "--script", script});
  EXPECT_EQ(r.code, 64) << r.err;
  EXPECT_EQ(r.err, "amoba: " + script + ": " + c.says + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Robustness, ScriptThatIsNoFile,
    ::testing::Values(
        ScriptPlaceCase{"Directory", Stand::directory, "cannot read the script: Is a directory"},
        ScriptPlaceCase{"Fifo", Stand::fifo, "cannot open the script: Is a FIFO (named pipe), not a file"},
        ScriptPlaceCase{"ZeroDevice", Stand::zero_device, "cannot open the script: Is a device, not a file"}),
    testing_support::CaseName());

// A recording to watch is read as a script is: a FIFO in its place is refused before any window opens.
TEST(Robustness, ReplayThatIsAFifoIsAUsageError) {
  Scratch scratch{"robust"};
  const std::string recording = scratch.path("session");
  put(Stand::fifo, recording);
  ChildSetup setup;
  setup.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
  const ChildResult r = run_amoba({"--replay", recording}, setup);
  EXPECT_EQ(r.code, 64) << r.err;
  EXPECT_EQ(r.err, "amoba: " + recording + ": cannot open the script: Is a FIFO (named pipe), not a file\n");
}

// --- A key written in malformed UTF-8: refused with the file and line.

struct Utf8Case {
  std::string name;
  std::string bytes;
};

class ScriptKeyInMalformedUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(ScriptKeyInMalformedUtf8, IsRefusedWithFileAndLine) {
  Scratch scratch{"robust"};
  const std::string script = scratch.file("s.txt", "at 0 key j\nat 5 key " + GetParam().bytes + "\n");
  const ChildResult r = run_amoba({"--headless", "--script", script});
  EXPECT_EQ(r.code, 64) << r.err;
  EXPECT_EQ(r.err.rfind("amoba: " + script + ":2: unknown key", 0), 0u) << r.err;
}

TEST_P(ScriptKeyInMalformedUtf8, IsNoCharacter) {
  const std::string& bytes = GetParam().bytes;
  std::size_t i = 0;
  EXPECT_FALSE(host::utf8_decode(bytes, i).has_value());
  EXPECT_EQ(i, 1u);
}

INSTANTIATE_TEST_SUITE_P(Robustness, ScriptKeyInMalformedUtf8,
                         ::testing::Values(Utf8Case{"OverlongSlashInTwoBytes", "\xC0\xAF"},
                                           Utf8Case{"OverlongSlashInThreeBytes", "\xE0\x80\xAF"},
                                           Utf8Case{"OverlongSlashInFourBytes", "\xF0\x80\x80\xAF"},
                                           Utf8Case{"OverlongNul", "\xC0\x80"},
                                           Utf8Case{"Surrogate", "\xED\xA0\x80"},
                                           Utf8Case{"PastTheLastCharacter", "\xF4\x90\x80\x80"},
                                           Utf8Case{"StrayContinuationByte", "\x80"}),
                         testing_support::CaseName());

TEST(Robustness, ShortestEncodingsAreCharacters) {
  for (const auto& [bytes, want] :
       std::vector<std::pair<std::string, char32_t>>{{"/", U'/'},
                                                     {"\xC2\x80", U'\u0080'},
                                                     {"\xE0\xA0\x80", U'\u0800'},
                                                     {"\xED\x9F\xBF", U'\uD7FF'},
                                                     {"\xEE\x80\x80", U'\uE000'},
                                                     {"\xF0\x90\x80\x80", U'\U00010000'},
                                                     {"\xF4\x8F\xBF\xBF", U'\U0010FFFF'}}) {
    std::size_t i = 0;
    EXPECT_EQ(host::utf8_decode(bytes, i), std::optional<char32_t>(want)) << bytes;
    EXPECT_EQ(i, bytes.size());
  }
}

// --- A stop signal in the middle of a long run: every output finished, exit 128 + the signal.

struct SignalCase {
  std::string name;
  int signal;
  std::string says;
};

class StopSignalDuringALongRun : public ::testing::TestWithParam<SignalCase> {};

TEST_P(StopSignalDuringALongRun, FinishesTheTraceAndTheWav) {
  const SignalCase& c = GetParam();
  FixtureData data;
  Scratch scratch{"robust"};
  const std::string trace = scratch.path("t.jsonl");
  const std::string wav = scratch.path("run.wav");
  RunningAmoba run({"--headless", "--script", scratch.file("s.txt", endless_demos()), "--trace", trace,
                    "--wav", wav, "--data", data.dir().string()});
  // Well into the run: a few seconds of sound recorded and the trace under way.
  ASSERT_TRUE(eventually([&] { return size_of(wav) > 44 + 3 * 96000 && lines_in(read_file(trace)) > 20; }));
  run.signal(c.signal);
  const ChildResult r = run.wait(120);
  EXPECT_EQ(r.code, 128 + c.signal) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  const std::string lines = read_file(trace);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), '\n');
  const std::string exit_line = last_line(lines);
  EXPECT_NE(exit_line.find(R"("ev":"exit","code":)" + std::to_string(128 + c.signal) + R"(,"signal":")" +
                           c.says + "\"}"),
            std::string::npos)
      << exit_line;
  const std::string bytes = read_file(wav);
  ASSERT_GT(bytes.size(), 44u);
  EXPECT_EQ(u32_at(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(u32_at(bytes, 40), bytes.size() - 44);
}

INSTANTIATE_TEST_SUITE_P(Robustness, StopSignalDuringALongRun,
                         ::testing::Values(SignalCase{"Terminate", SIGTERM, "SIGTERM"},
                                           SignalCase{"Interrupt", SIGINT, "SIGINT"},
                                           SignalCase{"HangUp", SIGHUP, "SIGHUP"}),
                         testing_support::CaseName());

// After a kill no program can finish its files: the WAV's header has been brought up to date within the
// last second of sound, and the trace ends with a whole line.
TEST(Robustness, KilledRunLeavesAWavThatPlaysToItsLastSecond) {
  FixtureData data;
  Scratch scratch{"robust"};
  const std::string trace = scratch.path("t.jsonl");
  const std::string wav = scratch.path("run.wav");
  RunningAmoba run({"--headless", "--script", scratch.file("s.txt", endless_demos()), "--trace", trace,
                    "--wav", wav, "--data", data.dir().string()});
  ASSERT_TRUE(eventually([&] { return size_of(wav) > 44 + 5 * 96000; }));
  run.signal(SIGKILL);
  EXPECT_EQ(run.wait(120).code, 128 + SIGKILL);
  const std::string bytes = read_file(wav);
  const std::uint64_t on_disk = bytes.size() - 44;
  const std::uint32_t in_header = u32_at(bytes, 40);
  EXPECT_EQ(u32_at(bytes, 4), in_header + 36);
  EXPECT_LE(in_header, on_disk);
  // One second of 16-bit samples at 48 kHz, and the writer's buffer.
  EXPECT_GE(in_header + 96000 + 65536, on_disk);
  EXPECT_GT(in_header, 0u);
  const std::string lines = read_file(trace);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), '\n');
}

// A standard output whose reader has gone: the farewell is lost, the run and its WAV file are not; the run
// ends as one whose output could not be written.
TEST(Robustness, ClosedStandardOutputLosesNoFile) {
  FixtureData data;
  Scratch scratch{"robust"};
  const std::string wav = scratch.path("run.wav");
  const std::string script =
      scratch.file("s.txt", "at 0 key j\nat 100 key space\nat 3000 key esc\nat 3100 key esc\n");
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  ::close(out[0]);  // nobody reads
  const std::vector<std::string> args = {AMOBA_BINARY, "--headless", "--script", script,
                                         "--wav",      wav,          "--data",   data.dir().string()};
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  int status = 0;
  ASSERT_TRUE(eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }));
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 74);
  const std::string bytes = read_file(wav);
  ASSERT_GT(bytes.size(), 44u);
  EXPECT_EQ(u32_at(bytes, 40), bytes.size() - 44);
}

// --- A WAV file that fails at its end: the trace's exit line gives the code the process ends with.

struct WavEndCase {
  std::string name;
  std::string script;
  int code;
};

class WavThatFailsAtTheEnd : public ::testing::TestWithParam<WavEndCase> {};

TEST_P(WavThatFailsAtTheEnd, TraceEndsWithTheProcessCode) {
  const WavEndCase& c = GetParam();
  FixtureData data;
  Scratch scratch{"robust"};
  const std::string trace = scratch.path("t.jsonl");
  const ChildResult r = run_amoba({"--headless", "--script", scratch.file("s.txt", c.script), "--trace",
                                   trace, "--wav", "/dev/full", "--data", data.dir().string()});
  EXPECT_EQ(r.code, c.code) << r.err;
  EXPECT_NE(r.err.find("/dev/full"), std::string::npos) << r.err;
  EXPECT_NE(last_line(read_file(trace)).find(R"("ev":"exit","code":)" + std::to_string(c.code) + "}"),
            std::string::npos)
      << read_file(trace);
}

INSTANTIATE_TEST_SUITE_P(
    Robustness, WavThatFailsAtTheEnd,
    ::testing::Values(WavEndCase{"AfterAGame",
                                 "at 0 key j\nat 100 key space\nat 3000 key esc\nat 3100 key esc\n", 74},
                      // A run that fails for its own reason keeps its code.
                      WavEndCase{"AfterAStall", "at 0 key j\nat 100 key space\n", 124}),
    testing_support::CaseName());

// --- Outputs that may not be written: no file to write, or the script being read.

struct OutputCase {
  std::string name;
  std::string option;
  std::function<std::string(const Scratch&, const std::string& script)> path;  // makes what is in the way
  std::string says;                                                            // "{}" is the path
};

class OutputThatMayNotBeWritten : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputThatMayNotBeWritten, IsRefusedBeforeTheRun) {
  const OutputCase& c = GetParam();
  FixtureData data;
  Scratch scratch{"robust"};
  const std::string text = "at 0 key j\nat 100 key esc\nat 200 key esc\n";
  const std::string script = scratch.file("s.txt", text);
  const std::string path = c.path(scratch, script);
  const ChildResult r =
      run_amoba({"--headless", "--script", script, c.option, path, "--data", data.dir().string()});
  EXPECT_EQ(r.code, 74) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
  std::string says = c.says;
  says.replace(says.find("{}"), 2, path);
  EXPECT_EQ(r.err, "amoba: " + c.option + ": " + says + "\n");
  EXPECT_EQ(read_file(script), text);
}

std::string a_directory(const Scratch& s, const std::string&) {
  fs::create_directory(s.dir() / "out");
  return s.path("out");
}

std::string a_fifo(const Scratch& s, const std::string&) {
  put(Stand::fifo, s.dir() / "out");
  return s.path("out");
}

std::string the_script(const Scratch&, const std::string& script) {
  return script;
}

std::string a_link_to_the_script(const Scratch& s, const std::string& script) {
  fs::create_symlink(script, s.dir() / "link");
  return s.path("link");
}

INSTANTIATE_TEST_SUITE_P(
    Robustness, OutputThatMayNotBeWritten,
    ::testing::Values(
        OutputCase{"TraceDirectory", "--trace", a_directory, "cannot write {}: Is a directory"},
        OutputCase{"TraceFifo", "--trace", a_fifo, "cannot write {}: Is a FIFO (named pipe), not a file"},
        OutputCase{"WavDirectory", "--wav", a_directory, "cannot write {}: Is a directory"},
        OutputCase{"WavFifo", "--wav", a_fifo, "cannot write {}: Is a FIFO (named pipe), not a file"},
        OutputCase{"TraceIsTheScript", "--trace", the_script, "{} is the script being read"},
        OutputCase{"WavIsTheScript", "--wav", the_script, "{} is the script being read"},
        OutputCase{"RecordIsTheScript", "--record", the_script, "{} is the script being read"},
        OutputCase{"RecordDirectory", "--record", a_directory, "cannot write {}: Is a directory"},
        OutputCase{"TraceIsALinkToTheScript", "--trace", a_link_to_the_script,
                   "{} is the script being read"}),
    testing_support::CaseName());

TEST(Robustness, OutputsNamingOneFileAreRefused) {
  FixtureData data;
  Scratch scratch{"robust"};
  const std::string out = scratch.file("out", "");
  fs::create_symlink(out, scratch.dir() / "link");
  for (const std::string& wav : {out, scratch.path("link")}) {
    const ChildResult r = run_amoba({"--headless", "--script", scratch.file("s.txt", "at 0 key esc\n"),
                                     "--trace", out, "--wav", wav, "--data", data.dir().string()});
    EXPECT_EQ(r.code, 74) << wav;
    EXPECT_EQ(r.err, "amoba: --trace and --wav name the same file " + out + "\n");
  }
  const ChildResult r =
      run_amoba({"--headless", "--script", scratch.file("s.txt", "at 0 key esc\n"), "--trace", out,
                 "--record", scratch.path("link"), "--data", data.dir().string()});
  EXPECT_EQ(r.code, 74);
  EXPECT_EQ(r.err, "amoba: --trace and --record name the same file " + out + "\n");
}

// --- Snapshots: written whole under a name of their own and renamed; a link in their place is replaced.

TEST(Robustness, SnapshotLeavesNoTemporaryFile) {
  FixtureData data;
  Scratch scratch{"robust"};
  fs::create_directory(scratch.dir() / "snaps");
  const ChildResult r = run_amoba({"--headless", "--script",
                                   scratch.file("s.txt", "at 0 snap a\nat 10 snap b\nat 20 key esc\n"),
                                   "--snap-dir", scratch.path("snaps"), "--data", data.dir().string()});
  EXPECT_EQ(r.code, 0) << r.err;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(scratch.dir() / "snaps")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.png"}));
}

TEST(Robustness, SnapshotReplacesALinkInItsPlace) {
  FixtureData data;
  Scratch scratch{"robust"};
  fs::create_directory(scratch.dir() / "snaps");
  const std::string elsewhere = scratch.file("elsewhere.txt", "keep me\n");
  fs::create_symlink(elsewhere, scratch.dir() / "snaps" / "a.png");
  const ChildResult r =
      run_amoba({"--headless", "--script", scratch.file("s.txt", "at 0 snap a\nat 20 key esc\n"),
                 "--snap-dir", scratch.path("snaps"), "--data", data.dir().string(), "--overwrite"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(read_file(elsewhere), "keep me\n");
  EXPECT_FALSE(fs::is_symlink(scratch.dir() / "snaps" / "a.png"));
  EXPECT_EQ(read_file(scratch.dir() / "snaps" / "a.png").substr(1, 3), "PNG");
}

}  // namespace
}  // namespace flow_test

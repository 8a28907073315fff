// Recorded sessions: the script a run's input makes, read back to the same run; the script language's
// pieces a recording uses (microseconds, calls at one time, clock skips, settings).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/scan_codes.h"
#include "session/recorder.h"
#include "session/script.h"
#include "support/child_process.h"
#include "support/fixture_data.h"
#include "support/run_support.h"

namespace {

using platform::InputEvent;
using platform::KeyStroke;
using session::name_of_key;
using session::read_script;
using session::ScriptError;

// Checks that what a recorder writes about a run's input is a script that gives the same run
// again. The first tests take the pieces alone: key names in both directions, the line made for
// one event, and the times and settings read from a script. The later ones go all the way round: a
// recorder is set as the run's input observer, it is closed, its text is read back and run as a
// script, and trace and exit code are compared. Recordings cut short must replay as well, but end
// in a stall.
std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RecordedKeys, EveryKeyTheKeyboardGivesHasANameThatGivesItBack) {
  std::vector<KeyStroke> keys;
  // Starts at 1 because a character of 0 marks a key that has none; those keys are added by scan
  // code in the next loop.
  for (int ch = 1; ch < 256; ++ch) keys.push_back(KeyStroke{static_cast<std::uint8_t>(ch), 0});
  for (int scan = 1; scan < 256; ++scan)
    keys.push_back(platform::key_without_character(static_cast<std::uint8_t>(scan)));
  int named = 0;
  for (const KeyStroke& k : keys) {
    const auto name = name_of_key(k);
    // Not every code has a name, Ctrl+A (character 1) for one, and such a key has nothing to read
    // back.
    if (!name) continue;
    ++named;
    const auto back = session::key_by_name(*name);
    ASSERT_TRUE(back.has_value()) << *name;
    EXPECT_EQ(back->ch, k.ch) << *name;
    // The scan code tells keys apart only when there is no character. The character keys above
    // were built with scan 0, while a name may give the real code, so comparing it for them would
    // fail without cause.
    if (k.ch == 0) {
      EXPECT_EQ(back->scan, k.scan) << *name;
    }
  }
  // Without this, the test would pass if name_of_key named nothing at all, since each key would be
  // skipped.
  EXPECT_GT(named, 0);
}

TEST(RecordedKeys, NamesOfKeysWithoutACharacterAndOfCodePage437Characters) {
  struct Case {
    KeyStroke key;
    const char* name;
  };
  const Case cases[] = {
      {platform::kEscKey, "esc"},
      {KeyStroke{' ', 0}, "space"},
      {KeyStroke{13, 0}, "enter"},
      {platform::key_without_character(platform::kScanLeft), "left"},
      {platform::key_without_character(platform::kScanF1 + 9), "f10"},
      {platform::key_without_character(platform::kScanF12), "f12"},
      {platform::key_without_character(platform::scan_of_letter('q')), "alt+q"},
      {KeyStroke{'#', 0}, "#"},
      {KeyStroke{'J', 0}, "J"},
      {KeyStroke{148, 0}, "\xC3\xB6"},  // ö
      {KeyStroke{130, 0}, "\xC3\xA9"},  // é
  };
  // A key without a name shows up as "(none)" in the failure message instead of throwing. The
  // characters are code page 437 bytes and the names are UTF-8, so the one byte 148 becomes the
  // two bytes C3 B6.
  for (const auto& c : cases) EXPECT_EQ(name_of_key(c.key).value_or("(none)"), c.name);
  EXPECT_FALSE(name_of_key(KeyStroke{1, 0}).has_value()) << "Ctrl+A has no name";
}

TEST(RecordedLines, EachInputEventAsAScriptLine) {
  InputEvent key;
  key.kind = InputEvent::Kind::key;
  // The scan code 36 leaves no mark in the line: a key with a character is written by its
  // character alone.
  key.key = KeyStroke{'j', 36};
  InputEvent move;
  move.kind = InputEvent::Kind::mouse_move;
  move.x = 639;
  move.y = 199;
  InputEvent press;
  press.kind = InputEvent::Kind::button_down;
  press.button = platform::MouseButton::right;
  InputEvent quit;
  quit.kind = InputEvent::Kind::quit;
  // The time goes in as microseconds and comes out as milliseconds, with trailing zeros dropped:
  // 1500250 gives 1500.25, 1500000 gives 1500 and 7 gives 0.007. A call number is written after
  // '@' only when it is not 0.
  EXPECT_EQ(session::script_line(1500000, 0, key), "at 1500 key j");
  EXPECT_EQ(session::script_line(1500250, 0, move), "at 1500.25 mouse 639 199");
  EXPECT_EQ(session::script_line(7, 3, press), "at 0.007@3 press right");
  EXPECT_EQ(session::script_line(0, 0, quit), "at 0 quit");
  // A finger's events say so, and read back as a finger's.
  move.finger = true;
  press.finger = true;
  // Copied from the press after its finger flag was set, so the release carries the same button
  // and flag.
  InputEvent lift = press;
  lift.kind = InputEvent::Kind::button_up;
  EXPECT_EQ(session::script_line(1500250, 0, move), "at 1500.25 mouse 639 199 finger");
  EXPECT_EQ(session::script_line(7, 3, press), "at 0.007@3 press right finger");
  EXPECT_EQ(session::script_line(8, 0, lift), "at 0.008 release right finger");
}

TEST(RecordingScript, MicrosecondsCallsSkipsAndSettingsAreRead) {
  const auto s = read_script(
      "# a recording\n"
      "clock 13:45:12.34\n"
      "grey\n"
      "controls comfort\n"
      "lang en\n"
      "at 0@1 skip 132.254\n"
      "at 1505.41 key space\n"
      "at 1505.41@2 mouse 0 0\n"
      "at 2000.001 quit\n",
      "r");
  ASSERT_TRUE(s.settings.clock.has_value());
  EXPECT_EQ(s.settings.clock->hours, 13);
  EXPECT_EQ(s.settings.clock->hundredths, 34);
  EXPECT_TRUE(s.settings.grey);
  EXPECT_EQ(s.settings.controls, "comfort");
  EXPECT_EQ(s.settings.language, "en");
  // The script holds its events packed, so they are unpacked once here to be looked at by index.
  const std::vector<session::ScriptEvent> events = s.events.to_vector();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, session::ScriptEvent::Kind::skip);
  EXPECT_EQ(events[0].call, 1);
  // The skip's target is in milliseconds with a fraction, like the event times: 132.254 becomes
  // 132254 microseconds.
  EXPECT_EQ(events[0].to, 132254);
  EXPECT_EQ(events[1].at, 1505410);
  EXPECT_EQ(events[2].call, 2);
  EXPECT_EQ(events[3].at, 2000001);
}

TEST(RecordingScript, ErrorsInTheNewPiecesNameTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Times have at most three decimals, which is one microsecond, so 1.2345 is refused. Order goes
  // by time and then by call, so 5@1 may not follow 5@2. A skip moves the earliest time allowed to
  // its target: after "at 5 skip 9" an event at 8 comes too early.
  const Case cases[] = {
      {"at 1.2345 key j", "r:1: the time MS must be a whole number from 0 to 1000000000000, not '1.2345'"},
      {"at 1. key j", "r:1: the time MS must be a whole number"},
      {"at 1@x key j", "r:1: the call after '@' must be a whole number"},
      {"at 5@2 key j\nat 5@1 key j", "r:2: time 5@1 is earlier than the event before it (5@2)"},
      {"at 5 skip 4", "r:1: the clock skips back, from 5 to 4"},
      {"at 5 skip 9\nat 8 key j", "r:2: time 8 is earlier than the event before it (9)"},
      {"at 5 key j\nclock 10:00:00.00", "r:2: the setting 'clock' must come before the first event"},
      {"clock 25:00:00.00", "r:1: '25:00:00.00' is no time of day HH:MM:SS.cc"},
      {"grey please", "r:1: unexpected 'please'"},
      {"controls", "r:1: missing the controls' name"},
      {"lang", "r:1: missing the language's code after 'lang'"},
      {"lang en hu", "r:1: unexpected 'hu'"},
      {"at 5 key j\nlang en", "r:2: the setting 'lang' must come before the first event"},
  };
  for (const auto& c : cases) {
    try {
      read_script(c.text, "r");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScriptError& e) {
      // rfind with position 0 can only match at the start, so this asks whether the message begins
      // with the expected text. That lets a case leave out the message's end.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

// A headless run recorded while it runs, then run from its recording: the same trace, line for line.
TEST(RecordedRun, ReplaysToTheSameTrace) {
  flow_test::FixtureData data;
  const std::filesystem::path file = data.dir() / "recording.txt";
  // Three keys share the time 1000, two times have fractions and one key is outside ASCII, so the
  // replay matches only if order, microseconds and key names all survive the recording.
  const std::string script =
      "at 0 key j\n"
      "at 1000 key +\n"
      "at 1000 key +\n"
      "at 1000 key space\n"
      "at 1000.5 key space\n"
      "at 2500.25 mouse 400 100\n"
      "at 2600 press left\n"
      "at 2700 release left\n"
      "at 4000 key \xC3\xB6\n"
      "at 6000 key esc\n"
      "at 7000 key i\n"
      "at 8000 key esc\n"
      "at 9000 quit\n";
  session::SessionRecorder recorder;
  session::ScriptSettings settings;
  // The same time of day goes to the recorder, which writes it into the file, and to the run
  // itself below. The two must agree, or the recording would describe another run than the one it
  // came from.
  settings.clock = platform::TimeOfDay{13, 45, 12, 34};
  // Both open and close return nothing on success and an error otherwise.
  ASSERT_EQ(recorder.open(file.string(), settings), std::nullopt);
  flow_test::RunSetup setup;
  setup.data = data.dir();
  setup.clock = *settings.clock;
  setup.input_observer = &recorder;
  const flow_test::RunResult recorded = flow_test::run_script(script, setup);
  // Closed before the file is read for the replay, so that a failure to write shows here and not
  // as a differing trace.
  ASSERT_EQ(recorder.close(), std::nullopt);
  // Makes sure that the game was really played, as two nearly empty traces would also be equal.
  ASSERT_GT(recorded.count("drop"), 2);

  flow_test::RunSetup replay;
  replay.data = data.dir();  // the clock comes from the recording
  const flow_test::RunResult replayed = flow_test::run_script(read_all(file), replay);
  EXPECT_EQ(replayed.trace, recorded.trace);
  EXPECT_EQ(replayed.code, recorded.code);
}

// The program's own --record, and its recording replayed by the program: the same trace, and the settings
// of the run (the clock, "m", the controls, the language) are in the recording.
TEST(RecordedRun, CommandLineRecordsAndReplaysWithTheRunsSettings) {
  flow_test::FixtureData data;
  const auto path = [&](const char* name) { return (data.dir() / name).string(); };
  // The stream is a temporary, closed at the end of this statement, so the script is complete on
  // disk before the program is started.
  std::ofstream(path("script.txt")) << "at 0 key j\nat 1000 key 3\nat 1000 key space\nat 2000.5 key right\n"
                                       "at 2000.5 key down\nat 5000 key esc\nat 6000 key esc\n";
  const auto first =
      flow_test::run_amoba({"m", "--headless", "--script", path("script.txt"), "--clock", "08:30:00.50",
                            "--controls", "comfort", "--trace", path("a.jsonl"), "--record", path("rec.txt"),
                            "--data", data.dir().string(), "--lang", "en"});
  ASSERT_EQ(first.code, 0) << first.err;
  const std::string recording = read_all(path("rec.txt"));
  // The newline in front and the one at the end make this match whole lines, and the four settings
  // must stand together in this order. The argument "m" appears as "grey".
  EXPECT_NE(recording.find("\nclock 08:30:00.50\ngrey\ncontrols comfort\nlang en\n"), std::string::npos)
      << recording;
  // Neither "m" nor the clock, controls or language is passed this time. The traces can agree only
  // if the replay takes them from the recording.
  const auto second = flow_test::run_amoba(
      {"--headless", "--script", path("rec.txt"), "--trace", path("b.jsonl"), "--data", data.dir().string()});
  ASSERT_EQ(second.code, 0) << second.err;
  EXPECT_EQ(read_all(path("b.jsonl")), read_all(path("a.jsonl")));
  // Equal traces alone would not show that the controls took effect, since both runs could have
  // ignored them.
  EXPECT_NE(read_all(path("a.jsonl")).find("\"col\":4"), std::string::npos) << "comfort: right moved to 4";
}

// A recording that stops in the middle (as when the program is killed: each line is written and flushed
// whole) is a valid script that replays up to its end, where the replay stalls.
TEST(RecordedRun, RecordingCutAfterAnyLineReplaysUpToItsEnd) {
  flow_test::FixtureData data;
  const std::filesystem::path file = data.dir() / "recording.txt";
  session::SessionRecorder recorder;
  ASSERT_EQ(recorder.open(file.string(), {}), std::nullopt);
  flow_test::RunSetup setup;
  setup.data = data.dir();
  setup.input_observer = &recorder;
  flow_test::run_script(
      "at 0 key j\nat 1000 key space\nat 3000 key space\nat 5000 key esc\nat 6000 key esc\n", setup);
  ASSERT_EQ(recorder.close(), std::nullopt);
  const std::string whole = read_all(file);
  std::vector<std::size_t> ends;
  // Collects the position of each newline, that is, the places where a cut leaves only whole
  // lines.
  for (std::size_t i = whole.find('\n'); i != std::string::npos; i = whole.find('\n', i + 1))
    ends.push_back(i);
  ASSERT_GE(ends.size(), 4u);
  // The last newline is left out, as a cut there would be the whole recording. For "ab\ncd\n" the
  // ends are 2 and 5, and only "ab\n" is run. Writing k + 1 on the left also avoids subtracting
  // from an unsigned size.
  for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
    const std::string part = whole.substr(0, ends[k] + 1);
    flow_test::RunSetup replay;
    replay.data = data.dir();
    const flow_test::RunResult r = flow_test::run_script(part, replay);
    ASSERT_EQ(r.count("exit"), 1) << part;
    // The script runs out before the session is over, so the run ends by itself with one stall in
    // its trace and the exit code 124.
    EXPECT_EQ(r.code, 124) << part;
    EXPECT_EQ(r.count("stall"), 1) << part;
  }
}

// The page's recording, kept in memory: the same lines as a file's, and past its bound its start, with a
// last line that says so, still a script that replays up to there.
TEST(RecordedRun, MemoryRecordingIsTheFilesAndPastItsBoundKeepsItsStart) {
  flow_test::FixtureData data;
  const std::filesystem::path file = data.dir() / "recording.txt";
  const std::string script =
      "at 0 key j\nat 1000 key +\nat 1000 key space\nat 2500.25 mouse 400 100\nat 2600 press left\n"
      "at 2700 release left\nat 4000 key esc\nat 5000 key esc\n";
  session::ScriptSettings settings;
  settings.clock = platform::TimeOfDay{9, 1, 2, 3};
  settings.controls = "classic";
  session::SessionRecorder to_file;
  ASSERT_EQ(to_file.open(file.string(), settings), std::nullopt);
  // A bound of 1 MiB is far more than this short script needs, so nothing may be cut; cut() is
  // checked below.
  session::MemoryRecorder in_memory(settings, 1u << 20);
  // A run takes one observer, so this one passes each call on to both recorders. Both then see the
  // very same events and can be compared byte for byte. It keeps plain pointers, so the recorders
  // must outlive the run.
  struct Both : platform::InputObserver {
    std::vector<platform::InputObserver*> all;
    void input(platform::Micros at, int call, const platform::InputEvent& ev) override {
      for (auto* o : all) o->input(at, call, ev);
    }
    void clock_jump(platform::Micros from, int call, platform::Micros to) override {
      for (auto* o : all) o->clock_jump(from, call, to);
    }
  } both;
  both.all = {&to_file, &in_memory};
  flow_test::RunSetup setup;
  setup.data = data.dir();
  setup.clock = *settings.clock;
  setup.input_observer = &both;
  const flow_test::RunResult recorded = flow_test::run_script(script, setup);
  ASSERT_EQ(to_file.close(), std::nullopt);
  EXPECT_EQ(in_memory.text(), read_all(file));
  EXPECT_FALSE(in_memory.cut());

  const std::string& whole = in_memory.text();
  // This is 10 bytes less than the whole text and a cut line together. With a text of 300 bytes
  // and a line of 50 the bound is 340: the text alone would fit, but not with room kept for the
  // closing line, so the recording has to be cut near its end.
  const std::size_t bound = whole.size() - 20 + session::recording_cut_line(0).size() + 10;
  session::MemoryRecorder bounded(settings, bound);
  // The setup is used again with only the observer changed, so the second run makes the same lines
  // and its recording can be compared with the whole one.
  setup.input_observer = &bounded;
  flow_test::run_script(script, setup);
  EXPECT_TRUE(bounded.cut());
  EXPECT_LE(bounded.text().size(), bound);
  // The closing line depends on the recorder's own bound, and recording_cut_line gives it without
  // a newline.
  const std::string last = session::recording_cut_line(bound) + "\n";
  ASSERT_GE(bounded.text().size(), last.size());
  EXPECT_EQ(bounded.text().substr(bounded.text().size() - last.size()), last);
  // What is left without the closing line must be a true beginning of the whole recording: the
  // same bytes, but fewer of them.
  const std::string start = bounded.text().substr(0, bounded.text().size() - last.size());
  EXPECT_EQ(whole.rfind(start, 0), 0u) << "the cut recording is the whole one's start";
  EXPECT_LT(start.size(), whole.size());
  flow_test::RunSetup replay;
  replay.data = data.dir();
  const flow_test::RunResult r = flow_test::run_script(bounded.text(), replay);
  // The replay stalls where the recording was cut, while the recorded run ended normally with 0,
  // so the stall comes from the cut and not from the script.
  EXPECT_EQ(r.code, 124);
  EXPECT_EQ(recorded.code, 0);
}

}  // namespace

namespace {

TEST(RecordedRun, RecordingThatCannotBeWrittenIsAnOutputError) {
  flow_test::FixtureData data;
  const std::string script = (data.dir() / "s.txt").string();
  std::ofstream(script) << "at 0 key esc\n";
  const auto r = flow_test::run_amoba({"--headless", "--script", script, "--record", "/nonexistent/dir/r.txt",
                                       "--data", data.dir().string()});
  // 74 is the code sysexits.h calls EX_IOERR. The directory does not exist, so the recording
  // cannot be opened, and the message has to name its path.
  EXPECT_EQ(r.code, 74);
  EXPECT_NE(r.err.find("/nonexistent/dir/r.txt"), std::string::npos) << r.err;
}

}  // namespace

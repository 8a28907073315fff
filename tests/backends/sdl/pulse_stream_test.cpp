// The window's sound through a PulseAudio server of the test's own (a null sink): the program's own stream,
// its pause while silent and its return, the tones' places on it, a server that goes and comes back, one
// that never answers, and the way back to SDL's device where the environment or the server says so; and
// nothing of libpulse's own on standard error. Skipped where PulseAudio is missing.
#include "backends/common/pulse_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/common/real_clock.h"
#include "backends/sdl/probes.h"
#include "backends/sdl/speaker_audio.h"
#include "support/audio_probe.h"
#include "support/case_name.h"
#include "support/pulse.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using backends::common::PulseStream;
using backends::sdl::SpeakerAudio;
using testing_support::MuteServer;
using testing_support::PulseServer;

// Sets environment variables for the test's time, and puts them back as they were.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }
  void set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  // "NAME=value" lines, as the PulseAudio fixture gives them.
  void set_lines(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) {
      const auto eq = l.find('=');
      set(l.substr(0, eq), l.substr(eq + 1));
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Standard error goes to a file while one lives; text() gives it back and says what was written.
class StderrCapture {
 public:
  explicit StderrCapture(const std::string& path) : path_(path) {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file >= 0) {
      dup2(file, STDERR_FILENO);
      close(file);
    }
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  ~StderrCapture() { restore(); }
  std::string text() {
    restore();
    return testing_support::read_text(path_);
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }
  std::string path_;
  int saved_ = -1;
};

struct DriverCase {
  std::string name;
  std::optional<std::string> driver;  // SDL_AUDIODRIVER, or unset
  bool own_stream;
};

class PulseStreamDriver : public ::testing::TestWithParam<DriverCase> {};

TEST_P(PulseStreamDriver, TheOwnStreamIsTriedUnlessSdlIsToldToUseAnotherDriver) {
  ScopedEnvironment env;
  env.set("SDL_AUDIODRIVER", GetParam().driver);
  EXPECT_EQ(PulseStream::wanted_by_environment(), GetParam().own_stream);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PulseStreamDriver,
    ::testing::Values(DriverCase{"Unset", std::nullopt, true}, DriverCase{"Empty", "", true},
                      DriverCase{"Pulseaudio", "pulseaudio", true}, DriverCase{"Pulse", "pulse", true},
                      DriverCase{"Dummy", "dummy", false}, DriverCase{"Alsa", "alsa", false},
                      DriverCase{"Pipewire", "pipewire", false}),
    testing_support::CaseName{});

class PulseStreamServer : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing;
    if (!PulseServer::available(missing)) GTEST_SKIP() << "not installed: " << missing;
    ASSERT_EQ(pulse_.start(dir_.file("pulse")), "");
    env_.set_lines(pulse_.client_environment());
    env_.set("SDL_AUDIODRIVER", std::string("pulseaudio"));
  }

  // Waits (generously: a loaded machine) until `done` holds.
  template <class F>
  bool wait_for(F done, std::chrono::milliseconds limit = 30000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      {
        std::lock_guard<std::mutex> lock(probe_.mutex);
        if (done()) return true;
      }
      std::this_thread::sleep_for(2ms);
    }
    return false;
  }

  int buffers() {
    std::lock_guard<std::mutex> lock(probe_.mutex);
    return probe_.buffers;
  }

  // Waits until the stream has not been asked for sound for `spell`.
  bool falls_quiet(std::chrono::milliseconds spell) {
    int seen = -1;
    auto since = std::chrono::steady_clock::now();
    return wait_for([&] {
      const auto now = std::chrono::steady_clock::now();
      if (probe_.buffers != seen) {
        seen = probe_.buffers;
        since = now;
      }
      return now - since >= spell;
    });
  }

  // A tone of `length` microseconds from now; the places its two changes took.
  std::pair<double, double> tone(SpeakerAudio& audio, platform::Micros length) {
    std::size_t before = 0;
    {
      std::lock_guard<std::mutex> lock(probe_.mutex);
      before = probe_.changes.size();
    }
    const platform::Micros at = clock_.now();
    audio.change(at, platform::kTimerHz / 440);
    audio.change(at + length, 0);
    EXPECT_TRUE(wait_for([&] { return probe_.changes.size() >= before + 2; })) << "the tone was not placed";
    std::lock_guard<std::mutex> lock(probe_.mutex);
    if (probe_.changes.size() < before + 2) return {0, 0};
    return {probe_.changes[before].place, probe_.changes[before + 1].place};
  }

  testing_support::TempDir dir_{"pulse-stream"};
  PulseServer pulse_;
  ScopedEnvironment env_;
  backends::common::RealClock clock_;
  testing_support::RecordingAudioProbe probe_;
};

TEST_F(PulseStreamServer, TheStreamPausesWhenSilentAndComesBackWithEveryToneItsLength) {
  SpeakerAudio audio(clock_, &probe_);
  ASSERT_EQ(audio.open(backends::common::SoundOptions{}), std::nullopt);
  ASSERT_TRUE(wait_for([&] { return probe_.opens == 1; })) << "the stream did not open";
  {
    std::lock_guard<std::mutex> lock(probe_.mutex);
    EXPECT_EQ(probe_.rate, SpeakerAudio::kRate);
    // The server's share of the latency asked for: some of it, never more.
    EXPECT_GT(probe_.buffer, 0);
    EXPECT_LE(probe_.buffer, SpeakerAudio::kStreamLatencySamples);
  }
  const double rate = SpeakerAudio::kRate;
  for (int round = 0; round < 2; ++round) {
    // A tone of 120 ms: its length on the stream to the sample (the offset holds steady within it), and
    // both its changes past what had been handed over when they came.
    const auto [start, end] = tone(audio, 120000);
    EXPECT_NEAR(end - start, 0.120 * rate, 0.001 * rate) << "round " << round;
    {
      std::lock_guard<std::mutex> lock(probe_.mutex);
      for (const auto& c : probe_.changes) EXPECT_GE(c.place, static_cast<double>(c.buffer_before));
    }
    // Silent: the stream pauses, and once the requests already on their way are answered the server asks
    // for nothing more until the next tone (unpaused, it asks every few milliseconds).
    ASSERT_TRUE(wait_for([&] { return probe_.pauses == round + 1; })) << "the stream did not pause";
    EXPECT_TRUE(falls_quiet(300ms)) << "a paused stream was still asked for sound";
  }
  audio.close();
  EXPECT_FALSE(audio.abandoned());
}

TEST_F(PulseStreamServer, AKeyBringsThePausedStreamBackAheadOfItsTone) {
  SpeakerAudio audio(clock_, &probe_);
  ASSERT_EQ(audio.open(backends::common::SoundOptions{}), std::nullopt);
  ASSERT_TRUE(wait_for([&] { return probe_.pauses == 1; })) << "the stream did not pause";
  ASSERT_TRUE(falls_quiet(200ms)) << "still asked while paused";
  const int paused_at = buffers();
  audio.wake();
  ASSERT_TRUE(wait_for([&] { return probe_.buffers > paused_at; })) << "not asked again";
  const auto [start, end] = tone(audio, 60000);
  EXPECT_NEAR(end - start, 0.060 * SpeakerAudio::kRate, 0.001 * SpeakerAudio::kRate);
  audio.close();
}

// A server held up (a loaded machine) catches up with requests in a row: those that come while the pause is
// on its way are answered with silence, and the stream pauses once.
TEST_F(PulseStreamServer, RequestsPiledUpBehindAPauseAreAnsweredSilentAndPauseItOnce) {
  SpeakerAudio audio(clock_, &probe_);
  ASSERT_EQ(audio.open(backends::common::SoundOptions{}), std::nullopt);
  ASSERT_TRUE(wait_for([&] { return probe_.opens == 1; })) << "the stream did not open";
  for (int round = 0; round < 8; ++round) {
    pulse_.pause();
    std::this_thread::sleep_for(250ms);
    pulse_.resume();
    ASSERT_TRUE(wait_for([&] { return probe_.pauses >= round + 1; })) << "round " << round;
    ASSERT_TRUE(falls_quiet(200ms)) << "round " << round;
    {
      std::lock_guard<std::mutex> lock(probe_.mutex);
      ASSERT_EQ(probe_.pauses, round + 1) << "round " << round;
    }
    const int paused_at = buffers();
    audio.wake();
    ASSERT_TRUE(wait_for([&] { return probe_.buffers > paused_at; })) << "round " << round;
  }
  audio.close();
}

// A server that goes away takes the stream with it: the changes are dropped rather than kept waiting, so the
// device rests as a silent one does, and the next tone takes a stream from the server that is there then.
TEST_F(PulseStreamServer, AServerThatGoesAwayIsLetGoAndTheNextOneServes) {
  SpeakerAudio audio(clock_, &probe_);
  ASSERT_EQ(audio.open(backends::common::SoundOptions{}), std::nullopt);
  ASSERT_TRUE(wait_for([&] { return probe_.opens == 1; })) << "the stream did not open";
  tone(audio, 20000);
  pulse_.stop();
  // Tones while there is no server: nothing to play them, nothing kept.
  for (int i = 0; i < 10; ++i) {
    audio.change(clock_.now(), platform::kTimerHz / 880);
    audio.change(clock_.now() + 5000, 0);
    std::this_thread::sleep_for(10ms);
  }
  // Long silent (as the device's rest reckons it): let go.
  audio.rest(clock_.now() + 6000000);
  ASSERT_TRUE(wait_for([&] { return probe_.rests == 1; })) << "the lost stream was not let go";
  ASSERT_EQ(pulse_.start(dir_.file("pulse")), "");
  // The next tone opens again, on the new server, and keeps its length.
  std::size_t placed = 0;
  {
    std::lock_guard<std::mutex> lock(probe_.mutex);
    placed = probe_.changes.size();
  }
  const auto [start, end] = tone(audio, 60000);
  {
    std::lock_guard<std::mutex> lock(probe_.mutex);
    EXPECT_EQ(probe_.opens, 2);
    EXPECT_EQ(probe_.changes.size(), placed + 2) << "changes made without a server were kept";
  }
  EXPECT_NEAR(end - start, 0.060 * SpeakerAudio::kRate, 0.001 * SpeakerAudio::kRate);
  audio.close();
  EXPECT_FALSE(audio.abandoned());
}

// A replay's tones go on all the time, so its device never rests: a server that goes away and comes back
// serves it again all the same, and the tones after that keep their lengths on the new stream.
TEST_F(PulseStreamServer, AServerThatComesBackServesAgainWithoutARest) {
  SpeakerAudio audio(clock_, &probe_);
  ASSERT_EQ(audio.open(backends::common::SoundOptions{}), std::nullopt);
  ASSERT_TRUE(wait_for([&] { return probe_.opens == 1; })) << "the stream did not open";
  tone(audio, 20000);
  const auto play_on = [&] {
    audio.change(clock_.now(), platform::kTimerHz / 880);
    audio.change(clock_.now() + 5000, 0);
    std::this_thread::sleep_for(20ms);
  };
  pulse_.stop();
  for (int i = 0; i < 10; ++i) play_on();
  ASSERT_EQ(pulse_.start(dir_.file("pulse")), "");
  bool back = false;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!back && std::chrono::steady_clock::now() < deadline) {
    play_on();
    std::lock_guard<std::mutex> lock(probe_.mutex);
    back = probe_.opens == 2;
  }
  ASSERT_TRUE(back) << "no stream from the server that came back";
  int paused = 0;
  {
    std::lock_guard<std::mutex> lock(probe_.mutex);
    paused = probe_.pauses;
  }
  // Once what was played so far has sounded (the stream pauses), a tone of its own.
  ASSERT_TRUE(wait_for([&] { return probe_.pauses > paused; })) << "the new stream did not pause";
  const auto [start, end] = tone(audio, 60000);
  EXPECT_NEAR(end - start, 0.060 * SpeakerAudio::kRate, 0.001 * SpeakerAudio::kRate);
  {
    std::lock_guard<std::mutex> lock(probe_.mutex);
    EXPECT_EQ(probe_.rests, 0);
  }
  audio.close();
  EXPECT_FALSE(audio.abandoned());
}

// libpulse says what it dislikes about the home directory on standard error unless told otherwise; the
// program's stream keeps it quiet, and plays.
struct HomeCase {
  std::string name;
  std::string home;  // relative to the test's directory when it starts with "/"
};

class PulseStreamHome : public PulseStreamServer, public ::testing::WithParamInterface<HomeCase> {};

TEST_P(PulseStreamHome, NothingOfLibpulsesOwnReachesStandardError) {
  const std::string& home = GetParam().home;
  env_.set("HOME", home.rfind('/', 0) == 0 ? dir_.file(home.substr(1)) : home);
  StderrCapture captured(dir_.file("stderr.txt"));
  {
    SpeakerAudio audio(clock_, &probe_);
    const host::Status opened = audio.open(backends::common::SoundOptions{});
    EXPECT_EQ(opened, std::nullopt);
    EXPECT_TRUE(wait_for([&] { return probe_.opens == 1; })) << "the stream did not open";
    audio.close();
  }
  EXPECT_EQ(captured.text(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, PulseStreamHome,
                         ::testing::Values(HomeCase{"Empty", ""}, HomeCase{"Relative", "relhome"},
                                           HomeCase{"Missing", "/no-such-home"}),
                         testing_support::CaseName{});

// A server that takes the connection and never answers (stopped, hung): the opening waits asleep, woken a
// few times a second to see whether it should give up, never every few milliseconds.
TEST(PulseStreamMute, AServerThatNeverAnswersIsWaitedForAsleep) {
  testing_support::TempDir dir("pulse-mute");
  MuteServer mute;
  ASSERT_EQ(mute.start(dir.file("native")), "");
  ScopedEnvironment env;
  env.set_lines(mute.client_environment(dir.file("client")));
  int asked = 0;
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<PulseStream> stream;
  std::string reason;
  const PulseStream::Result result = PulseStream::open(
      SpeakerAudio::kRate, SpeakerAudio::kStreamLatencySamples, "amoba test",
      [](std::int16_t* /*out*/, std::size_t /*n*/) { return false; }, [] {},
      [&] {
        ++asked;
        return std::chrono::steady_clock::now() - start >= 2s;
      },
      stream, reason);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(result, PulseStream::Result::given_up) << reason;
  // Ten times a second, and a few more for the connection's own steps.
  EXPECT_LE(asked, static_cast<int>(10 * seconds) + 10)
      << "asked " << asked << " times in " << seconds << " s";
}

// A server that never answered and then goes away: the game plays on silent, and says so once, in the
// program's own words.
TEST(PulseStreamMute, SoundLostLateIsToldOnce) {
  testing_support::TempDir dir("pulse-mute");
  MuteServer mute;
  ASSERT_EQ(mute.start(dir.file("native")), "");
  ScopedEnvironment env;
  env.set_lines(mute.client_environment(dir.file("client")));
  env.set("SDL_AUDIODRIVER", std::string("pulseaudio"));
  backends::common::RealClock clock;
  StderrCapture captured(dir.file("stderr.txt"));
  {
    SpeakerAudio audio(clock);
    // Not answered within the first wait: the game starts, the sound still to come.
    EXPECT_EQ(audio.open(backends::common::SoundOptions{}), std::nullopt);
    mute.close();
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (audio.is_open() && std::chrono::steady_clock::now() < deadline) {
      audio.change(clock.now(), platform::kTimerHz / 440);
      audio.change(clock.now() + 5000, 0);
      std::this_thread::sleep_for(20ms);
    }
    EXPECT_FALSE(audio.is_open()) << "sound, and yet no server";
    for (int i = 0; i < 5; ++i) {
      audio.wake();
      audio.change(clock.now(), platform::kTimerHz / 440);
    }
    audio.close();
  }
  const std::string text = captured.text();
  int told = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line.rfind("amoba: ", 0), 0u) << text;
    if (line.rfind("amoba: no sound", 0) == 0) ++told;
  }
  EXPECT_EQ(told, 1) << text;
}

// SDL's PulseAudio driver keeps memory it never frees (on its own threads, out of a LeakGuard's reach): the
// device is tried in a child process of its own, which ends without the leak report, saying what failed. The
// child is the test program started afresh (with a server of its own): libpulse refuses a process forked
// after it was used, as this one is when the tests run in one process.
TEST_F(PulseStreamServer, SdlsDeviceServesWhenTheOwnStreamIsNotWanted) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto play = [&]() -> std::string {
    backends::common::SoundOptions options;
    options.own_stream = false;
    SpeakerAudio audio(clock_, &probe_);
    if (const host::Status failed = audio.open(options)) return "no device: " + failed->reason;
    if (!wait_for([&] { return probe_.opens == 1; })) return "the device did not open";
    if (probe_.buffer != SpeakerAudio::kBufferSamples)
      return "not SDL's device: " + std::to_string(probe_.buffer);
    const auto [start, end] = tone(audio, 60000);
    audio.close();
    if (std::abs(end - start - 0.060 * SpeakerAudio::kRate) > 0.001 * SpeakerAudio::kRate) {
      return "the tone took " + std::to_string(end - start) + " samples";
    }
    // SDL's device never pauses.
    if (probe_.pauses != 0) return "SDL's device paused";
    return "";
  };
  EXPECT_EXIT(
      {
        const std::string failure = play();
        std::fputs((failure.empty() ? "played\n" : failure + "\n").c_str(), stderr);
        std::_Exit(failure.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "played");
}

TEST(PulseStreamNoServer, WithoutAServerSdlIsAskedAndItsReasonGiven) {
  testing_support::TempDir dir("pulse-none");
  ScopedEnvironment env;
  env.set("PULSE_SERVER", "unix:" + dir.file("no-such-socket"));
  env.set("SDL_AUDIODRIVER", std::string("pulseaudio"));
  backends::common::RealClock clock;
  SpeakerAudio audio(clock);
  const host::Status opened = audio.open(backends::common::SoundOptions{});
  ASSERT_TRUE(opened.has_value()) << "no server, and yet sound";
  EXPECT_FALSE(opened->reason.empty());
  EXPECT_FALSE(audio.is_open());
}

}  // namespace

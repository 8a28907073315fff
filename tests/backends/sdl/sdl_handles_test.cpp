// The owners of SDL's objects and subsystems, and the sound's opening and closing through them, without a
// display: SDL's event subsystem and its dummy audio driver need none.
#include "backends/sdl/sdl_handles.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <utility>

#include "backends/common/real_clock.h"
#include "backends/sdl/speaker_audio.h"
#include "support/leak_guard.h"

namespace {

using backends::sdl::AudioDeviceHandle;
using backends::sdl::LibraryHandle;
using backends::sdl::SubsystemHandle;

// A fixture that gives each test SDL's dummy audio driver and an SDL with nothing initialised; a
// test that finds a subsystem still running fails in SetUp rather than giving a misleading count
// later.
class SdlHandles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument overwrites, which undoes the "no-such-driver" that two tests below leave
    // in the environment of the same process.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Each test starts from SDL untouched, as a run does.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u) << "SDL was left initialised by an earlier test";
  }
  // Runs after a failed assertion too, so a test that stops halfway does not make the next one
  // fail in SetUp.
  void TearDown() override { SDL_Quit(); }

  // As a member it is built before SetUp and destroyed after TearDown, so SDL_Quit has already run
  // when it goes.
  testing_support::LeakGuard leak_guard_;
};

TEST_F(SdlHandles, SubsystemIsQuitWhenItsOwnerEnds) {
  {
    // The inner block ends the owner's life before the last check, which therefore sees what its
    // destructor did.
    SubsystemHandle events;
    ASSERT_EQ(host::reason_of(events.init(SDL_INIT_EVENTS)), "");
    EXPECT_TRUE(events);
    EXPECT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u);
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVENTS), 0u);
}

TEST_F(SdlHandles, MovedSubsystemIsQuitOnceByItsNewOwner) {
  SubsystemHandle first;
  ASSERT_EQ(host::reason_of(first.init(SDL_INIT_EVENTS)), "");
  SubsystemHandle second = std::move(first);
  EXPECT_FALSE(first);  // a moved-from owner holds nothing
  // SDL counts the starts of a subsystem, and there was one: a single stray quit here would
  // already show in the next line.
  first.reset();
  EXPECT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u) << "the moved-from owner quit the subsystem";
  second.reset();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVENTS), 0u);
  second.reset();  // a second reset does nothing
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVENTS), 0u);
}

TEST_F(SdlHandles, SubsystemThatCannotStartSaysWhyAndHoldsNothing) {
  // Replaces SetUp's driver before init, since SDL reads the variable when the audio subsystem
  // starts.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SubsystemHandle audio;
  const host::Status failed = audio.init(SDL_INIT_AUDIO);
  ASSERT_TRUE(failed.has_value());
  EXPECT_FALSE(failed->reason.empty());
  EXPECT_FALSE(audio);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(SdlHandles, LibraryQuitsSdlOnlyOnceArmed) {
  // Started directly and not through a SubsystemHandle, so that nothing but the LibraryHandle can
  // end it.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  { LibraryHandle unarmed; }
  EXPECT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u) << "an owner that was never armed quit SDL";
  {
    LibraryHandle sdl;
    sdl.arm();
    EXPECT_TRUE(sdl);
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

TEST_F(SdlHandles, AudioDeviceIsClosedByItsLastOwner) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 256;
  // No device name asks for the default one, and the final 0 allows no change from the wanted
  // format.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  ASSERT_NE(id, 0u) << SDL_GetError();
  {
    AudioDeviceHandle first(id);
    AudioDeviceHandle second;
    // Assigns to an owner that already exists, where the subsystem's test above moves by
    // construction.
    second = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), id);
    first.reset();
    // A device just opened is paused, not playing, so the check is only that it is not stopped.
    EXPECT_NE(SDL_GetAudioDeviceStatus(id), SDL_AUDIO_STOPPED) << "the moved-from owner closed the device";
  }
  // A closed device's id no longer names an open device.
  EXPECT_EQ(SDL_GetAudioDeviceStatus(id), SDL_AUDIO_STOPPED);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST_F(SdlHandles, SoundOpensClosesAndOpensAgainLeavingTheAudioSubsystemAsItWas) {
  backends::common::RealClock clock;
  backends::sdl::SpeakerAudio audio(clock);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(host::reason_of(audio.open(backends::common::SoundOptions{})), "") << "round " << round;
    EXPECT_TRUE(audio.is_open());
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    audio.change(0, platform::kTimerHz / 440);
    // Closes with the tone still on: no change to silence comes first.
    audio.close();
    EXPECT_FALSE(audio.is_open());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "round " << round;
  }
}

TEST_F(SdlHandles, SoundWithoutADriverSaysWhyAndLeavesNothingOpen) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  backends::common::RealClock clock;
  backends::sdl::SpeakerAudio audio(clock);
  const host::Status failed = audio.open(backends::common::SoundOptions{});
  ASSERT_TRUE(failed.has_value());
  EXPECT_FALSE(failed->reason.empty());
  EXPECT_FALSE(audio.is_open());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  audio.change(0, 1000);  // sound that did not open takes changes and plays nothing
  audio.drain(0, 1000);
}

}  // namespace

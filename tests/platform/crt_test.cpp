/*
 * Drives the sound, delay, keyboard and text-screen calls on a simulated clock and checks their
 * effects and times. Key presses come from a script of timed events, while speaker changes and
 * written lines are read back from the observed logs. Delays, sounds and waiting for a key move
 * the clock, so the expected times are exact and no test has to wait in real time.
 */
#include <gtest/gtest.h>

#include "game/main_program.h"
#include "host/exit.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "support/machine_fixture.h"
#include "texts/texts.h"

namespace {

using session::ScriptEvent;
using testing_support::MachineTest;

class Crt : public MachineTest {};

// A key with character 0 reaches READKEY in two calls, first the 0 and then the scan code, so scan
// matters for those keys.
ScriptEvent key_at(platform::Micros at, std::uint8_t ch, std::uint8_t scan = 0) {
  ScriptEvent ev;
  ev.at = at;
  ev.input.kind = platform::InputEvent::Kind::key;
  ev.input.key = platform::KeyStroke{ch, scan};
  return ev;
}

TEST_F(Crt, SoundAtEighteenHertzOrLessChangesNothing) {
  struct Step {
    std::uint16_t hz;
    std::uint32_t divisor_after;
  };
  // The steps run in order and each starts from the divisor the one before left: 18 and 0 Hz after
  // 19 Hz keep 62799. The division truncates, so 500 Hz gives 2386. At 18 Hz the quotient would be
  // 66287, more than 16 bits hold.
  const Step steps[] = {{0, 0},      {18, 0},     {19, 1193181 / 19}, {18, 1193181 / 19}, {0, 1193181 / 19},
                        {500, 2386}, {65535, 18}, {61445, 19}};
  for (const auto& s : steps) {
    platform::SOUND(s.hz);
    EXPECT_EQ(m().speaker_divisor, s.divisor_after) << s.hz;
  }
  platform::NOSOUND();
  EXPECT_EQ(m().speaker_divisor, 0u);
  // Only real changes reach the speaker.
  ASSERT_EQ(observed.speaker_log.size(), 5u);
  // The five entries are 19, 500, 65535 and 61445 Hz and the closing NOSOUND.
  EXPECT_EQ(observed.speaker_log[0].divisor, 1193181u / 19);
  EXPECT_EQ(observed.speaker_log.back().divisor, 0u);
}

TEST_F(Crt, SpeakerEventsLieOnTheClock) {
  platform::SOUND(1000);
  platform::DELAY(50);
  platform::SOUND(500);
  platform::DELAY(50);
  platform::NOSOUND();
  ASSERT_EQ(observed.speaker_log.size(), 3u);
  EXPECT_EQ(observed.speaker_log[0].at, 0);
  // A change is logged at the start of its SOUND call, whose cost is added to the clock
  // afterwards; the second tone therefore comes after one delay and one cost.
  EXPECT_EQ(observed.speaker_log[1].at, 50000 + platform::kSoundCost);
  EXPECT_EQ(observed.speaker_log[2].at, 100000 + 2 * platform::kSoundCost);
}

TEST_F(Crt, WaitingForAKeyJumpsToTheNextEventAndKeepsItPending) {
  backend.script().add(key_at(250000, 'j'));
  int polls = 0;
  while (!platform::KEYPRESSED()) ++polls;
  // Nothing but KEYPRESSED runs in the loop, so the polling itself has to move the clock, and it
  // stops exactly at the key's time.
  EXPECT_EQ(m().now(), 250000);
  EXPECT_TRUE(platform::KEYPRESSED());  // not taken
  EXPECT_EQ(platform::READKEY(), 'j');
  EXPECT_FALSE(platform::KEYPRESSED());
}

TEST_F(Crt, AKeyIsDeliveredDuringADelayAtItsTime) {
  backend.script().add(key_at(30000, 0, 68));
  EXPECT_FALSE(platform::KEYPRESSED());
  platform::DELAY(50);
  EXPECT_TRUE(platform::KEYPRESSED());
  EXPECT_EQ(platform::READKEY(), 0);
  EXPECT_EQ(platform::READKEY(), 68);
}

TEST_F(Crt, PollingWithNoInputLeftStalls) {
  // With an empty script no key can ever arrive, and without the exception this loop would never
  // end.
  EXPECT_THROW(
      {
        while (!platform::KEYPRESSED()) {
        }
      },
      host::Stall);
}

TEST(CrtClock, ReseedReadsTheTimeOfDay) {
  backends::headless::HeadlessBackend b({}, platform::TimeOfDay{23, 59, 59, 98});
  const platform::Machine machine(&b);
  platform::DELAY(30);  // 3 hundredths later: past midnight
  // 23:59:59.98 plus 3 hundredths is 00:00:00.01: the 1 lands in the upper 16 bits of the seed and
  // the lower 16 are 0.
  EXPECT_EQ(platform::reseed_from_clock(), (1u << 16) | 0u);
  EXPECT_EQ(platform::time_of_day().hours, 0);
}

// The shutdown leaves graphics mode for a cleared text screen in light grey on black, writes the farewell
// line from column 3 of row 1 and an empty line after it, and leaves the cursor on row 3.
TEST_F(Crt, ShutdownWritesTheFarewellLineAtColumnThreeOfRowOne) {
  m().graphics_mode = true;
  platform::GOTOXY(10, 10);
  platform::WRITELN("left over");
  platform::TEXTCOLOR(14);
  // Drops the line written above from the log, so that the two lines counted at the end are the
  // shutdown's own.
  observed.text_lines.clear();
  game::shutdown();
  EXPECT_FALSE(m().graphics_mode);
  const std::string line = game::farewell_line();
  EXPECT_EQ(platform::cp437_to_utf8(line), texts::hungarian().farewell);
  EXPECT_EQ(m().text.row_text(1), "  " + line + std::string(80 - 2 - line.size(), ' '));
  EXPECT_EQ(m().text.row_text(10), std::string(80, ' '));
  EXPECT_EQ(m().text.foreground, platform::LIGHTGRAY);
  EXPECT_EQ(m().text.background, platform::BLACK);
  EXPECT_EQ(m().text.cursor_row(), 3);
  ASSERT_EQ(observed.text_lines.size(), 2u);
  EXPECT_EQ(observed.text_lines[0], line);
  EXPECT_EQ(observed.text_lines[1], "");
}

TEST(Cp437, HungarianLettersRoundTrip) {
  const std::string utf8 = "áéíóöúüÉÖÜôû";
  const std::string bytes = platform::cp437_from_utf8(utf8);
  // Twelve letters of two bytes each in UTF-8 become twelve single bytes.
  EXPECT_EQ(bytes, "\xA0\x82\xA1\xA2\x94\xA3\x81\x90\x99\x9A\x93\x96");
  EXPECT_EQ(platform::cp437_to_utf8(bytes), utf8);
  EXPECT_EQ(platform::cp437_from_utf8("ő"), "?");  // not in the code page
}

}  // namespace

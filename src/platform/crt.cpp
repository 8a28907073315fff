/*
 * Carries out the sound, delay, keyboard, text screen and random number calls on the one shared
 * Machine. Each call changes the machine's state first and then tells the backend, if there is
 * one. Delays and sound calls move the machine's clock on, and key reads pump it for input.
 */
#include "platform/crt.h"

#include "platform/machine.h"

namespace platform {

void SOUND(std::uint16_t hz) {
  Machine& m = machine();
  // 1193181 / 19 is 62799, which fits the timer's 16 bits; 1193181 / 18 is 66287, which does not.
  // Lower tones leave the speaker as it was.
  if (hz > 18) {
    const std::uint32_t divisor = kTimerHz / hz;
    // Divisors are compared, not frequencies: 20000 and 20100 Hz both give 59, so the second call
    // changes nothing.
    if (divisor != m.speaker_divisor) {
      m.speaker_divisor = divisor;
      trace("sound", {{"hz", int{hz}}});
      if (m.has_backend()) m.backend().speaker(m.now(), divisor);
    }
  }
  // Charged even when the tone is unchanged or too low.
  m.advance(kSoundCost);
}

void NOSOUND() {
  Machine& m = machine();
  if (m.speaker_divisor != 0) {
    m.speaker_divisor = 0;
    trace("nosound");
    if (m.has_backend()) m.backend().speaker(m.now(), 0);
  }
}

void DELAY(int ms) {
  if (ms > 0) machine().advance(Micros{ms} * 1000);
}

bool KEYPRESSED() {
  Machine& m = machine();
  m.pump();
  if (m.keys.pending()) return true;
  // Reached only with an empty queue; the poll may bring a key, so the queue is tested again.
  m.idle_poll();
  return m.keys.pending();
}

std::uint8_t READKEY() {
  Machine& m = machine();
  m.pump();
  while (!m.keys.pending()) m.idle_poll();
  return m.keys.read();
}

std::optional<std::uint8_t> next_key() {
  if (!KEYPRESSED()) return std::nullopt;
  // Peeks, so the key stays queued for the next READKEY.
  return machine().keys.peek();
}

void TEXTMODE(int /*mode*/) {
  Machine& m = machine();
  NOSOUND();
  m.graphics_mode = false;
  m.text.reset();
  if (m.has_backend()) m.backend().leave_graphics();
}

void TEXTCOLOR(int colour) {
  machine().text.foreground = static_cast<std::uint8_t>(colour & 0x0F);
}
void TEXTBACKGROUND(int colour) {
  machine().text.background = static_cast<std::uint8_t>(colour & 0x07);
}
void WINDOW(int left, int top, int right, int bottom) {
  machine().text.set_window(left, top, right, bottom);
}
void CLRSCR() {
  machine().text.clear();
}
void GOTOXY(int column, int row) {
  machine().text.go_to(column, row);
}

void WRITELN(std::string_view cp437_text) {
  Machine& m = machine();
  // The cursor is read before the write moves it, because the backend and the trace need where the
  // line starts.
  const int column = m.text.cursor_column();
  const int row = m.text.cursor_row();
  m.text.write(cp437_text);
  if (m.has_backend()) m.backend().text_line(column, row, cp437_text);
  trace("text", {{"row", row}, {"col", column}, {"text", std::string(cp437_text)}});
  m.text.new_line();
}

std::uint32_t random_int(std::uint32_t n) {
  return machine().rng.next(n);
}

TimeOfDay time_of_day() {
  Machine& m = machine();
  return m.has_backend() ? m.backend().time_of_day(m.now()) : TimeOfDay{};
}

std::uint32_t reseed_from_clock() {
  Machine& m = machine();
  m.rng.reseed(time_of_day());
  // Handed back so that the caller can trace the seed behind its draws.
  return m.rng.seed;
}

}  // namespace platform

namespace platform {

std::string PARAMSTR(int i) {
  const auto& args = machine().arguments;
  // An index outside the arguments gives an empty string.
  if (i < 0 || i >= static_cast<int>(args.size())) return {};
  return args[static_cast<std::size_t>(i)];
}

}  // namespace platform

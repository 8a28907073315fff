// The libraries' own messages kept off the terminal, so the program's line is the first a player reads: what
// SDL's video drivers print while they look for a desktop (Wayland's "XDG_RUNTIME_DIR" line), and ALSA's
// lines when it finds no sound card, and libpulse's (a home directory it cannot use, no descriptors left).
// The program says in its own words what failed.
#pragma once

namespace backends::sdl {

// Hands ALSA a handler that drops its error messages, when the library is on the system (SDL loads the same
// one later). Safe from any thread, and more than once.
void silence_alsa_messages();
// Points libpulse's log at nothing (its messages would go to standard error), for the program's own stream
// and SDL's driver alike. Safe from any thread, and more than once.
void silence_pulse_messages();

// While one lives, standard error goes nowhere; the descriptor is given back when it ends. Only for a moment
// in which the program itself writes nothing there (the display's probe).
class StderrHeld {
 public:
  StderrHeld();
  StderrHeld(const StderrHeld&) = delete;
  StderrHeld& operator=(const StderrHeld&) = delete;
  ~StderrHeld();

 private:
  int saved_ = -1;
};

}  // namespace backends::sdl

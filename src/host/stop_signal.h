// The signals that ask a run to stop (SIGINT, SIGTERM, SIGHUP): the handler only notes which came, and the
// backends look at the note at their next event, so every output is finished before the program ends.
#pragma once

#include <string>

namespace host {

// Puts the handler in place for the three signals (each but one ignored when the program started, as under
// nohup, which stays ignored), and ignores SIGPIPE and SIGXFSZ. A second stop signal ends
// the program at once, as the signal would without the handler: the run did not stop on the first.
void install_stop_signal();

// The signal that came and has not been taken yet, or 0.
int pending_stop_signal();

// Takes the pending signal: pending_stop_signal() is 0 afterwards. Returns it (0 when none came).
int take_stop_signal();

// "SIGINT", "SIGTERM", "SIGHUP", or "signal N".
std::string signal_name(int signal);

}  // namespace host

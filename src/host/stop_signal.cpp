#include "host/stop_signal.h"

#include <signal.h>

#include <csignal>

namespace host {
namespace {

volatile std::sig_atomic_t g_pending = 0;
volatile std::sig_atomic_t g_received = 0;  // not cleared when the signal is taken

extern "C" void on_stop_signal(int signal) {
  if (g_received != 0) {
    // Asked twice: the run did not stop in time, so it stops now.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  g_received = signal;
  g_pending = signal;
}

}  // namespace

void install_stop_signal() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal ignored when the program started stays ignored: `nohup amoba &` outlives its terminal.
    struct sigaction before {};
    if (::sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &action, nullptr);
  }
  // A reader that went away (standard output into a pipe closed early) must not end the run before its
  // files are finished: the write that fails is lost, and the run goes on to its end.
  ::signal(SIGPIPE, SIG_IGN);
  // A file that reaches the size limit (ulimit -f) fails its write with EFBIG, which the writer reports
  // with the file's name, rather than ending the run without a word.
  ::signal(SIGXFSZ, SIG_IGN);
}

int pending_stop_signal() {
  return g_pending;
}

int take_stop_signal() {
  const int s = g_pending;
  g_pending = 0;
  return s;
}

std::string signal_name(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "signal " + std::to_string(signal);
  }
}

}  // namespace host

// A PulseAudio server of a test's own, with a null sink: its runtime directory and socket in the test's
// directory, so that no port, display or user's server is shared. It can be stopped (SIGSTOP) to play a
// sound server that does not answer.
#pragma once

#include <string>
#include <vector>

#include "support/xvfb.h"

namespace testing_support {

class PulseServer {
 public:
  PulseServer() = default;
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;
  ~PulseServer() { stop(); }

  // Whether pulseaudio and pactl are installed.
  static bool available(std::string& missing);

  // Starts the server with its files under `dir` (made if missing) and waits until it answers. Empty on
  // success, otherwise why it failed.
  std::string start(const std::string& dir);
  void stop();
  // SIGSTOP: the server keeps its socket but answers nothing; resume() lets it go on.
  void pause();
  void resume();

  // The environment a client needs to reach this server and no other ("NAME=value").
  std::vector<std::string> client_environment() const;

 private:
  Child server_;
  std::string dir_;
  bool paused_ = false;
};

}  // namespace testing_support

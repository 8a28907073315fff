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

// A sound server that takes connections and never reads from them nor answers: a listening socket that is
// never accepted from (the system completes the connections). close() takes it away, and the connections
// waiting on it fail.
class MuteServer {
 public:
  MuteServer() = default;
  MuteServer(const MuteServer&) = delete;
  MuteServer& operator=(const MuteServer&) = delete;
  ~MuteServer() { close(); }

  // Listens at `path`; empty on success, otherwise why not.
  std::string start(const std::string& path);
  void close();
  // PULSE_SERVER and the rest of a client's environment, so that no other server is reached.
  std::vector<std::string> client_environment(const std::string& dir) const;

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace testing_support

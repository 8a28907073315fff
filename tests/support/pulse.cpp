/*
 * Starts two kinds of sound server for tests: a real pulseaudio as a child process, and a bare
 * listening socket that never answers. Both hand out the environment that leads a client to their
 * socket, built from the directory or path given to start(), so start() comes first. Failures come
 * back as text, with an empty string for success.
 */
#include "support/pulse.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace testing_support {
namespace {

const char* const kServer = "/usr/bin/pulseaudio";
const char* const kControl = "/usr/bin/pactl";

}  // namespace

bool PulseServer::available(std::string& missing) {
  // With both tools absent this gives "/usr/bin/pulseaudio, /usr/bin/pactl"; the comma goes in
  // only once something is listed.
  missing.clear();
  for (const char* tool : {kServer, kControl}) {
    if (!std::filesystem::exists(tool)) missing += std::string(missing.empty() ? "" : ", ") + tool;
  }
  return missing.empty();
}

std::vector<std::string> PulseServer::client_environment() const {
  return {"PULSE_SERVER=unix:" + dir_ + "/native", "PULSE_RUNTIME_PATH=" + dir_, "XDG_RUNTIME_DIR=" + dir_,
          "HOME=" + dir_ + "/home", "PULSE_COOKIE=" + dir_ + "/cookie"};
}

std::string PulseServer::start(const std::string& dir) {
  dir_ = dir;
  std::filesystem::create_directories(dir_ + "/home");
  std::vector<std::string> env = client_environment();
  env.push_back("DISPLAY=");
  const std::vector<std::string> argv = {
      kServer,
      "-n",
      "--daemonize=no",
      "--exit-idle-time=-1",
      "--use-pid-file=no",
      "--disallow-exit",
      "--disable-shm",
      "--log-target=file:" + dir_ + "/server.log",
      "--load=module-native-protocol-unix socket=" + dir_ + "/native auth-anonymous=1",
      "--load=module-null-sink sink_name=test",
      "--load=module-always-sink"};
  if (!server_.start(argv, env, dir_ + "/server.out", dir_ + "/server.err")) return "cannot start pulseaudio";
  // Generously: a loaded machine may take seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string command;
  // The shell takes NAME=value words before a command as its environment, so pactl asks this
  // server just as a test's client would.
  for (const std::string& e : client_environment()) command += e + " ";
  command += std::string(kControl) + " info >/dev/null 2>&1";
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::system(command.c_str()) == 0) return "";
    // The wait is also the pause between two tries, and it notices a server that has ended, which
    // would otherwise cost the whole minute.
    if (server_.wait(std::chrono::milliseconds(100)).has_value()) {
      return "pulseaudio ended at once: " + read_text(dir_ + "/server.err") + read_text(dir_ + "/server.log");
    }
  }
  return "pulseaudio did not answer: " + read_text(dir_ + "/server.log");
}

void PulseServer::pause() {
  server_.signal(SIGSTOP);
  paused_ = true;
}

void PulseServer::resume() {
  server_.signal(SIGCONT);
  paused_ = false;
}

void PulseServer::stop() {
  if (!server_.running()) return;
  // A stopped process does not act on SIGTERM until it is continued, so without this the wait
  // below would run out its ten seconds.
  if (paused_) resume();
  server_.signal(SIGTERM);
  if (!server_.wait(std::chrono::seconds(10)).has_value()) {
    server_.signal(SIGKILL);
    server_.wait(std::chrono::seconds(10));
  }
}

std::string MuteServer::start(const std::string& path) {
  close();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The terminating zero must fit too, hence >=: a path exactly as long as sun_path is refused.
  if (path.size() >= sizeof(address.sun_path)) return "the socket's path is too long: " + path;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return std::string("no socket: ") + std::strerror(errno);
  if (bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || listen(fd_, 64) != 0) {
    // Kept before close(), whose own calls may change errno.
    const std::string why = std::strerror(errno);
    close();
    return "cannot listen at " + path + ": " + why;
  }
  // Set only once the socket listens, so that after a failed bind close() does not remove a file
  // that was already at the path.
  path_ = path;
  return "";
}

// Can be called again at no cost: the descriptor and the path are reset once released.
void MuteServer::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!path_.empty()) std::filesystem::remove(path_);
  path_.clear();
}

std::vector<std::string> MuteServer::client_environment(const std::string& dir) const {
  std::filesystem::create_directories(dir + "/home");
  return {"PULSE_SERVER=unix:" + path_, "PULSE_RUNTIME_PATH=" + dir, "XDG_RUNTIME_DIR=" + dir,
          "HOME=" + dir + "/home", "PULSE_COOKIE=" + dir + "/cookie"};
}

}  // namespace testing_support

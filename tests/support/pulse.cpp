/*
 * Runs a private pulseaudio process through Child and builds the environment that leads clients to
 * it. start() sets the directory from which client_environment() forms its paths, so it comes
 * before any client asks for them. It then polls with pactl until the server answers, exits or
 * runs out of time. The paused state is tracked because stop() has to wake a stopped process
 * before asking it to end.
 */
#include "support/pulse.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace testing_support {
namespace {

const char* const kServer = "/usr/bin/pulseaudio";
const char* const kControl = "/usr/bin/pactl";

}  // namespace

bool PulseServer::available(std::string& missing) {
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
  // Child::start unsets a variable whose value is empty, so the server runs without DISPLAY.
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
  for (const std::string& e : client_environment()) command += e + " ";
  command += std::string(kControl) + " info >/dev/null 2>&1";
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::system(command.c_str()) == 0) return "";
    // This wait is both the pause between two tries and the check for an exit code, which ends the
    // loop early with the server's own output.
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
  // A stopped process acts on SIGTERM only once it is continued; without this the ten seconds
  // would pass and SIGKILL would follow.
  if (paused_) resume();
  server_.signal(SIGTERM);
  // wait() also returns nothing when SIGTERM itself ended the process; it has been reaped by then,
  // so the SIGKILL below does nothing.
  if (!server_.wait(std::chrono::seconds(10)).has_value()) {
    server_.signal(SIGKILL);
    server_.wait(std::chrono::seconds(10));
  }
}

}  // namespace testing_support

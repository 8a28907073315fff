// The window's speech against a stand-in speech server: a socket that answers the speech protocol's
// commands as speech-dispatcher does and keeps what it was told. The texts arrive in order in the run's
// language; without a server one line says so and saying goes on returning at once; a server that never
// answers holds nothing up, not even the end.
#include "backends/common/speech.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace {

// A speech server on a Unix socket that answers one client: every command with a success, SPEAK with the
// data that follows it up to the line ".". `answers` false: it takes the connection and never answers.
class StandIn {
 public:
  StandIn(const std::string& path, bool answers) : path_(path), answers_(answers) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    path.copy(a.sun_path, sizeof a.sun_path - 1);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(fd_, 4), 0);
    thread_ = std::thread([this] { serve(); });
  }
  ~StandIn() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  std::vector<std::string> commands() {
    std::lock_guard lock(mutex_);
    return commands_;
  }
  std::vector<std::string> spoken() {
    std::lock_guard lock(mutex_);
    return spoken_;
  }

 private:
  // Waits for `fd` to be readable, looking at stop_ every 50 ms.
  bool readable(int fd) {
    while (!stop_) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) return true;
    }
    return false;
  }

  void serve() {
    if (!readable(fd_)) return;
    const int client = ::accept(fd_, nullptr, nullptr);
    if (client < 0) return;
    std::string in;
    bool data = false;
    std::string text;
    while (readable(client)) {
      char buf[4096];
      const ssize_t n = ::read(client, buf, sizeof buf);
      if (n <= 0) break;
      in.append(buf, static_cast<std::size_t>(n));
      for (std::size_t end; (end = in.find("\r\n")) != std::string::npos;) {
        const std::string line = in.substr(0, end);
        in.erase(0, end + 2);
        if (!answers_) continue;
        std::string reply;
        if (data) {
          if (line == ".") {
            data = false;
            std::lock_guard lock(mutex_);
            spoken_.push_back(text);
            reply = "225-1\r\n225 OK MESSAGE QUEUED\r\n";
          } else {
            text += (text.empty() ? "" : "\n") + (line.starts_with("..") ? line.substr(1) : line);
          }
        } else {
          // The protocol's commands are the same in either case.
          std::string command = line;
          for (char& c : command) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
          {
            std::lock_guard lock(mutex_);
            commands_.push_back(command);
          }
          if (command == "SPEAK") {
            data = true;
            text.clear();
            reply = "230 OK RECEIVING DATA\r\n";
          } else if (command == "QUIT") {
            reply = "231 HAPPY HACKING\r\n";
          } else {
            reply = "200 OK\r\n";
          }
        }
        if (!reply.empty() && ::write(client, reply.data(), reply.size()) < 0) break;
      }
    }
    ::close(client);
  }

  std::string path_;
  bool answers_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> commands_;
  std::vector<std::string> spoken_;
  std::thread thread_;
};

TEST(Speech, SaysEachTextInOrderInTheRunsLanguage) {
  testing_support::TempDir dir("speech");
  const std::string socket = (dir.path() / "speechd.sock").string();
  StandIn server(socket, true);
  std::ostringstream errors;
  {
    backends::common::Speech speech("hu", "unix_socket:" + socket, &errors);
    speech.say("Te: 3. oszlop, 1. sor.");
    speech.say("Gép: 4. oszlop, 1. sor.");
    speech.flush();
  }
  EXPECT_EQ(server.spoken(), (std::vector<std::string>{"Te: 3. oszlop, 1. sor.", "Gép: 4. oszlop, 1. sor."}));
  const std::vector<std::string> commands = server.commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "SET SELF LANGUAGE HU"), commands.end())
      << testing::PrintToString(commands);
  EXPECT_EQ(errors.str(), "");
}

TEST(Speech, WithoutAServerSaysSoOnceAndGoesOn) {
  testing_support::TempDir dir("speech");
  std::ostringstream errors;
  {
    backends::common::Speech speech("en", "unix_socket:" + (dir.path() / "none.sock").string(), &errors);
    for (int i = 0; i < 50; ++i) speech.say("Column 3.");
    speech.flush();
    speech.say("Column 4.");
    speech.flush();
  }
  const std::string e = errors.str();
  EXPECT_NE(e.find("amoba: --speak: no speech server"), std::string::npos) << e;
  EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
}

TEST(Speech, AServerThatNeverAnswersHoldsNothingUp) {
  testing_support::TempDir dir("speech");
  const std::string socket = (dir.path() / "speechd.sock").string();
  StandIn server(socket, false);
  std::ostringstream errors;
  {
    backends::common::Speech speech("en", "unix_socket:" + socket, &errors);
    // Far more than is kept waiting: each returns at once, the oldest dropped.
    for (int i = 0; i < 1000; ++i) speech.say("Column " + std::to_string(i % 7 + 1) + ".");
  }
  // The object went (after its second's wait) with the server still silent.
  EXPECT_NE(errors.str().find("does not answer"), std::string::npos) << errors.str();
}

}  // namespace

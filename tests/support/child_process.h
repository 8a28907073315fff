// Runs the built program as a child process and collects what it says.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace flow_test {

struct ChildResult {
  int code = -1;  // the exit code; 128 + the signal when it was killed
  std::string out;
  std::string err;
};

struct ChildSetup {
  std::filesystem::path cwd;               // empty: the current directory
  std::map<std::string, std::string> env;  // added to, or replacing, the environment
  std::vector<std::string> unset;          // removed from the environment
  int timeout_seconds = 60;
  std::filesystem::path program = AMOBA_BINARY;  // the program to run
};

// Runs the program (AMOBA_BINARY unless the setup names another) with the arguments; argument 0 is added.
ChildResult run_amoba(const std::vector<std::string>& args, const ChildSetup& setup = {});

// The program started and left running, for a test that acts on it while it runs (sends it a signal).
// The destructor kills it if it still runs.
class RunningAmoba {
 public:
  RunningAmoba(const std::vector<std::string>& args, const ChildSetup& setup = {});
  ~RunningAmoba();
  RunningAmoba(const RunningAmoba&) = delete;
  RunningAmoba& operator=(const RunningAmoba&) = delete;

  int pid() const { return pid_; }
  bool running() const { return pid_ > 0 && !ended_; }
  void signal(int sig) const;
  // Waits up to `seconds` for the program to end; its result (code -1 and a test failure when it did not).
  ChildResult wait(int seconds);

 private:
  std::filesystem::path dir_;
  int pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
};

// Whether the process has a handler of its own for the signal (the system's record of it, in /proc).
bool catches_signal(int pid, int sig);

std::string read_file(const std::filesystem::path& path);

}  // namespace flow_test

/*
 * Forks and execs a program with its standard streams redirected, polls for its end, and turns the
 * wait status and two output files into a ChildResult. run_amoba does all this in one call, while
 * RunningAmoba spreads it over the object's life: the constructor starts the child, wait()
 * collects it, and the destructor kills a child not yet collected and removes the directory.
 * `ended_` records that the child has been reaped; from then on its id may belong to another
 * process, so it is neither signalled nor waited for.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/fixture_data.h"

extern char** environ;

namespace flow_test {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {

// Starts the program with its output going to files in `dir`; the child's process id.
pid_t start_amoba(const std::vector<std::string>& args, const ChildSetup& setup,
                  const std::filesystem::path& dir) {
  const std::string out_path = (dir / "out").string();
  const std::string err_path = (dir / "err").string();

  // Everything that allocates is done before fork(), so the child needs only system calls before
  // execve().
  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    // A variable named in setup.env is left out here, so the value appended below is its only
    // entry.
    bool drop = setup.env.count(name) != 0;
    for (const auto& u : setup.unset) drop = drop || u == name;
    if (!drop) env_strings.push_back(entry);
  }
  for (const auto& [k, v] : setup.env) env_strings.push_back(k + "=" + v);
  // These pointers reach into env_strings, which must not change from here on; the null pointer
  // ends the list for execve().
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_strings = {setup.program.string()};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/null", O_RDONLY);
    // _exit() skips the exit handlers and stdio buffers copied from the test process.
    if (out < 0 || err < 0 || in < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (!setup.cwd.empty() && chdir(setup.cwd.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// Waits until the child ends or the time is up: whether it ended.
bool wait_for(pid_t pid, int& status, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    // WNOHANG makes this return 0 while the child runs. Polling before looking at the clock lets a
    // child that has ended count even when the deadline has passed.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

ChildResult result_of(int status, const std::filesystem::path& dir) {
  ChildResult result;
  // A child ended by SIGKILL (9) gives 128 + 9 = 137.
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = read_file(dir / "out");
  result.err = read_file(dir / "err");
  return result;
}

}  // namespace

ChildResult run_amoba(const std::vector<std::string>& args, const ChildSetup& setup) {
  const std::filesystem::path dir = make_temp_dir("child");
  const pid_t pid = start_amoba(args, setup, dir);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(setup.timeout_seconds);
  if (!wait_for(pid, status, deadline)) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "the program did not end in time";
  }
  ChildResult result = result_of(status, dir);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return result;
}

RunningAmoba::RunningAmoba(const std::vector<std::string>& args, const ChildSetup& setup)
    : dir_(make_temp_dir("running")) {
  pid_ = start_amoba(args, setup, dir_);
}

RunningAmoba::~RunningAmoba() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void RunningAmoba::signal(int sig) const {
  if (pid_ > 0 && !ended_) kill(pid_, sig);
}

ChildResult RunningAmoba::wait(int seconds) {
  if (!ended_) {
    if (!wait_for(pid_, status_, std::chrono::steady_clock::now() + std::chrono::seconds(seconds))) {
      ADD_FAILURE() << "the program did not end in time";
      // The child is left running and `ended_` stays false, so a later wait() or the destructor
      // can still collect it; the files hold what it has written so far.
      ChildResult r;
      r.out = read_file(dir_ / "out");
      r.err = read_file(dir_ / "err");
      return r;
    }
    ended_ = true;
  }
  return result_of(status_, dir_);
}

bool catches_signal(int pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    // The mask is hexadecimal with signal n at bit n - 1: SIGTERM (15) is bit 14, 0x4000.
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return ((mask >> (sig - 1)) & 1ULL) != 0;
  }
  return false;
}

}  // namespace flow_test

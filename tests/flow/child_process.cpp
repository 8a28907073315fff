/*
 * Starts a program with its own arguments, environment and directory, waits for it up to a time
 * limit, and returns its exit code and its output. Both output streams go to files in a temporary
 * folder, so the parent has no pipe to drain while it waits. The files are read only after the
 * child has ended, and then the folder is removed.
 */
#include "child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "fixture_data.h"

extern char** environ;

namespace flow_test {

std::string read_file(const std::filesystem::path& path) {
  // A file that cannot be opened gives an empty string, not an error.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

ChildResult run_amoba(const std::vector<std::string>& args, const ChildSetup& setup) {
  const std::filesystem::path dir = make_temp_dir("child");
  const std::string out_path = (dir / "out").string();
  const std::string err_path = (dir / "err").string();

  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    // Variables about to be set are dropped as well, so no name appears twice. A name in both
    // lists ends up set, since the new values are appended afterwards.
    bool drop = setup.env.count(name) != 0;
    for (const auto& u : setup.unset) drop = drop || u == name;
    if (!drop) env_strings.push_back(entry);
  }
  for (const auto& [k, v] : setup.env) env_strings.push_back(k + "=" + v);
  // These pointers lead into the strings above, so they are taken only once that vector has
  // stopped growing. execve needs the null at the end.
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_strings = {setup.program.string()};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  ChildResult result;
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/null", O_RDONLY);
    // The child leaves with _exit, so it neither flushes buffers copied from the parent nor runs
    // its exit handlers. 126 means the set-up failed, 127 that the program could not be started.
    if (out < 0 || err < 0 || in < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Comes before execve, so a relative program path is looked up from the new directory.
    if (!setup.cwd.empty() && chdir(setup.cwd.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(setup.timeout_seconds);
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Waits for the killed child to be reaped and fills in status: SIGKILL is 9, so the code
      // becomes 137.
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "the program did not end in time";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  // With an error code, a failed clean-up does not throw and the result is still returned.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return result;
}

}  // namespace flow_test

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

std::string read_file(const std::filesystem::path& path);

}  // namespace flow_test

// Test support for the data-file loaders: a temporary data directory and a way to see how the program ends.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../platform/machine_fixture.h"
#include "platform/data_dir.h"
#include "platform/exit.h"

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "amoba-test-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

  // Writes the file into the directory; returns its path.
  std::string write(const std::string& name, const Bytes& bytes) const {
    const std::string p = file(name);
    write_to(p, bytes);
    return p;
  }
  static void write_to(const std::string& p, const Bytes& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path path_;
};

// Bytes 0, 1, 2, ... (mod 251, so no block boundary lines up with the pattern).
inline Bytes counting_bytes(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i % 251);
  return b;
}

// Runs fn in a death test's child and ends the child the way the program would end: with the code of a
// halt, or 0 when fn returns. Standard output can be joined to standard error, which the death test sees.
[[noreturn]] inline void run_to_exit(const std::function<void()>& fn, bool stdout_to_stderr = false) {
  if (stdout_to_stderr) ::dup2(STDERR_FILENO, STDOUT_FILENO);
  int code = 0;
  try {
    fn();
  } catch (const platform::ProgramExit& e) {
    code = e.code;
  } catch (const platform::Stall&) {
    code = platform::exit_code::kStall;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(code);
}

// A headless machine with the data directory in a fresh temporary directory.
class DataDirTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    platform::set_data_dir(dir.path());
  }
  void TearDown() override {
    platform::set_data_dir({});
    MachineTest::TearDown();
  }

  TempDir dir;
};

}  // namespace testing_support

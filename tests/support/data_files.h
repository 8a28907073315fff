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

#include "assets/fastload.h"
#include "host/exit.h"
#include "platform/data_dir.h"
#include "support/machine_fixture.h"
#include "support/temp_dir.h"

namespace testing_support {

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
  } catch (const host::ProgramExit& e) {
    code = e.code;
  } catch (const host::Stall&) {
    code = host::exit_code::kStall;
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
    m().data_dir = dir.path();
  }

  TempDir dir;
  assets::FastLoad unit;  // the file reader's state, as the program keeps it
};

}  // namespace testing_support

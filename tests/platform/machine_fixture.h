// A fresh machine on a headless backend for each test.
#pragma once

#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"
#include "platform/machine.h"

namespace testing_support {

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::machine().reset(&backend); }
  void TearDown() override { platform::machine().reset(nullptr); }

  platform::Machine& m() { return platform::machine(); }

  platform::headless::HeadlessBackend backend;
};

}  // namespace testing_support

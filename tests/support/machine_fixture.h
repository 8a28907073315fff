// A machine of its own on a headless backend for each test, and what the backend showed.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "backends/headless/headless_backend.h"
#include "platform/machine.h"
#include "support/recording_observer.h"

namespace testing_support {

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override { machine_.emplace(&backend); }
  void TearDown() override { machine_.reset(); }

  platform::Machine& m() { return *machine_; }

  // A fresh machine on the same backend, in the same data directory.
  void restart() {
    const auto data_dir = machine_->data_dir;
    machine_.reset();
    machine_.emplace(&backend);
    machine_->data_dir = data_dir;
  }

  RecordingObserver observed;
  backends::headless::HeadlessBackend backend{session::InputScript(), platform::TimeOfDay{}, &observed};

 private:
  std::optional<platform::Machine> machine_;
};

}  // namespace testing_support

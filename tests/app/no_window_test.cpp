// The stand-in backend of a build without a window: no display, and the text screen's lines on standard
// output.
#include "backends/headless/no_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "platform/machine.h"
#include "run/program_run.h"
#include "support/child_process.h"
#include "support/fixture_data.h"

namespace {

const std::string kNoWindowMessage =
    "amoba: no display: this build of the program has no window backend\n"
    "amoba: without a display, run a scripted game with --headless --script FILE (see --help)\n";

TEST(NoWindowBackend, HasNoDisplayAndSaysWhy) {
  std::ostringstream out;
  backends::headless::NoWindowBackend backend(out);
  EXPECT_EQ(host::reason_of(backend.probe_display()), "this build of the program has no window backend");
  platform::Machine machine(&backend);
  EXPECT_TRUE(backend.enter_graphics(machine).has_value());
  EXPECT_EQ(out.str(), "");
}

TEST(NoWindowBackend, WritesTextLinesInUtf8) {
  std::ostringstream out;
  backends::headless::NoWindowBackend backend(out);
  // Byte 0x94 must come out as the two UTF-8 bytes of ö. A hex escape swallows every hex digit
  // after it; s, n and m are none, so each escape ends where it should.
  backend.text_line(3, 1, "K\x94sz\x94n\x94m");
  backend.text_line(1, 2, "");
  EXPECT_EQ(out.str(), "Köszönöm\n\n");
}

TEST(NoWindowBackend, GraphicsStartupSaysThereIsNoDisplayAndEndsWithCodeOne) {
  flow_test::FixtureData data;
  std::ostringstream out;
  // Starts at a value the check below refuses, so a code that was never set cannot pass for 1.
  int code = -1;
  std::string err;
  {
    run::Plan plan;
    plan.data_dir = data.dir();
    run::Run program_run(std::move(plan),
                         [&out] { return std::make_unique<backends::headless::NoWindowBackend>(out); });
    testing::internal::CaptureStderr();
    code = program_run.play();
    err = testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(code, 1);
  EXPECT_EQ(out.str(), "Error installing TestDriver\n");
  EXPECT_EQ(err, kNoWindowMessage);
}

#ifndef AMOBA_HAVE_SDL
// This build has no window backend: the program run without --headless takes the stand-in.
TEST(NoWindowProgram, WithoutHeadlessSaysItHasNoWindowAndEndsWithCodeOne) {
  flow_test::FixtureData data;
  const flow_test::ChildResult r = flow_test::run_amoba({"--data", data.dir().string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "Error installing TestDriver\n");
  EXPECT_EQ(r.err, kNoWindowMessage);
}
#endif

}  // namespace

// A window run's exit code is the program's in the sanitizer build as well: the leak checker stays on, and
// only the leaks of the system's libraries that are theirs to keep (tests/lsan.supp) are passed over. In
// another build the run is checked all the same. Skipped where Xvfb or its tools are missing.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "support/child_process.h"
#include "support/xvfb.h"
#include "texts/texts.h"

namespace {

using namespace std::chrono_literals;

class WindowUnderTheLeakChecker : public testing_support::WindowTest {};

TEST_F(WindowUnderTheLeakChecker, EndsWithTheGamesOwnCode) {
  start_program({AMOBA_BINARY, "--scale", "1", "--mute"},
                {"ASAN_OPTIONS=detect_leaks=1",
                 "LSAN_OPTIONS=suppressions=" AMOBA_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0"});
  ASSERT_TRUE(x_.find_window("Dirmeg", 60s).has_value()) << err();
  game_.signal(SIGTERM);  // the farewell, then 0
  const auto code = game_.wait(60s);
  ASSERT_TRUE(code.has_value()) << "the program did not end";
  EXPECT_EQ(*code, 0) << err();
  EXPECT_EQ(err().find("LeakSanitizer"), std::string::npos) << err();
  EXPECT_EQ(out(), std::string(texts::hungarian().farewell) + "\n\n");
}

}  // namespace

// The test binaries' main: GoogleTest's, but a run in which every test was skipped (a tool or server the
// tests need is missing) ends with 77, which CTest shows as skipped rather than passed.
#include <gtest/gtest.h>

namespace {

constexpr int kAllSkipped = 77;

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
  if (result == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0) return kAllSkipped;
  return result;
}

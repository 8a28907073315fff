#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "support/data_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_bytes;

const char* const kFiles[] = {"dirmegos.col", "fokep.tom", "menu.tom",    "tabla.tom",
                              "nyert.sc",     "ismer.doc", "triplex.fnt", "small.fnt"};

int run_generator(const fs::path& out, const fs::path& screens = {}) {
  std::string cmd = std::string("\"") + AMOBA_DATAGEN + "\" \"" + out.string() + "\"";
  if (!screens.empty()) cmd += " --screens \"" + screens.string() + "\"";
  return std::system(cmd.c_str());
}

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

class Generator : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists("/usr/share/hershey-fonts/rowmant.jhf") ||
        !fs::exists("/usr/share/hershey-fonts/rowmans.jhf")) {
      GTEST_SKIP() << "the Hershey fonts are missing (Debian package hershey-fonts-data)";
    }
  }
};

TEST_F(Generator, MakesTheCommittedFilesByteForByteEveryTime) {
  testing_support::TempDir first("datagen-a");
  testing_support::TempDir second("datagen-b");
  ASSERT_EQ(run_generator(first.path()), 0);
  ASSERT_EQ(run_generator(second.path()), 0);
  const std::set<std::string> expected(std::begin(kFiles), std::end(kFiles));
  EXPECT_EQ(names_in(first.path()), expected);
  for (const char* name : kFiles) {
    const auto made = read_bytes(first.path() / name);
    EXPECT_FALSE(made.empty()) << name;
    EXPECT_EQ(made, read_bytes(second.path() / name)) << name << " differs between two runs";
    EXPECT_EQ(made, read_bytes(testing_support::source_data_dir() / name))
        << name << " differs from the committed one: run `make data` and commit data/";
  }
}

TEST_F(Generator, EachPictureDecodesToWhatWasDrawn) {
  testing_support::TempDir out("datagen-c");
  const fs::path screens = out.path() / "screens";
  ASSERT_EQ(run_generator(out.path(), screens), 0);
  for (const char* name : {"fokep", "menu", "tabla"}) {
    const auto drawn = read_bytes(screens / (std::string(name) + ".scr"));
    ASSERT_EQ(drawn.size(), static_cast<std::size_t>(platform::kScreenPixels)) << name;
    const testing_support::Pixels decoded =
        testing_support::decode(out.path() / (std::string(name) + ".tom"));
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), decoded.begin())) << name;
  }
}

TEST_F(Generator, RefusesABadCommandLine) {
  const std::string cmd = std::string("\"") + AMOBA_DATAGEN + "\" --no-such-option 2>/dev/null";
  EXPECT_NE(std::system(cmd.c_str()), 0);
  const std::string none = std::string("\"") + AMOBA_DATAGEN + "\" 2>/dev/null";
  EXPECT_NE(std::system(none.c_str()), 0);
}

}  // namespace

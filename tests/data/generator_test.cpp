/*
 * Runs the project's data tools as child processes and compares what they write, byte for byte,
 * with the files committed in the source tree. The generator tests share a fixture that skips them
 * when the fonts are missing; each run writes into a temporary directory, so the committed files
 * are only read. The page files are checked by a parameterised test outside that fixture, which
 * therefore runs without the fonts too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "host/data_search.h"
#include "support/data_fixture.h"
#include "texts/texts.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_bytes;

const char* const kFiles[] = {"dirmegos.col", "fokep.tom", "menu.tom",    "tabla.tom",
                              "nyert.sc",     "ismer.doc", "triplex.fnt", "small.fnt"};

// Gives back the raw status of std::system, which the tests compare with 0. The quotes keep a path
// with spaces as one argument, and an empty screens path leaves the option out.
int run_generator(const fs::path& out, const fs::path& screens = {}) {
  std::string cmd = std::string("\"") + AMOBA_DATAGEN + "\" \"" + out.string() + "\"";
  if (!screens.empty()) cmd += " --screens \"" + screens.string() + "\"";
  return std::system(cmd.c_str());
}

// Lists one level only: a subfolder counts as a single name and its contents are not visited.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

class Generator : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the tests of this fixture are reported
    // as skipped, not failed.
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
  std::set<std::string> expected(std::begin(kFiles), std::end(kFiles));
  // These are paths relative to the output directory, such as en/menu.tom, while the expected set
  // holds only the top-level names, where a language's folder appears as en.
  std::vector<std::string> made_files(std::begin(kFiles), std::end(kFiles));
  // Each other language's folder holds the files that hold words, and only those.
  for (const texts::Language l : texts::languages()) {
    if (l == texts::kDefaultLanguage) continue;
    const std::string code(texts::of(l).code);
    expected.insert(code);
    const auto& names = host::language_file_names();
    EXPECT_EQ(names_in(first.path() / code), std::set<std::string>(names.begin(), names.end())) << code;
    for (const std::string& name : names) made_files.push_back(code + "/" + name);
  }
  EXPECT_EQ(names_in(first.path()), expected);
  for (const std::string& name : made_files) {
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
  for (const std::string folder : {"", "en/"}) {
    // Screens lie flat in one directory while pictures lie in folders, so en/ becomes en- and
    // en-menu.scr is paired with en/menu.tom. An empty folder is handled apart, or its prefix
    // would be a lone hyphen.
    const std::string prefix = folder.empty() ? "" : folder.substr(0, folder.size() - 1) + "-";
    for (const char* name : {"fokep", "menu", "tabla"}) {
      const auto drawn = read_bytes(screens / (prefix + name + ".scr"));
      // The comparison below takes its length from the drawn bytes, so a short or missing screen
      // has to stop the test here; an empty one would compare as equal.
      ASSERT_EQ(drawn.size(), static_cast<std::size_t>(platform::kScreenPixels)) << prefix << name;
      const testing_support::Pixels decoded = testing_support::decode(out.path() / (folder + name + ".tom"));
      EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), decoded.begin())) << prefix << name;
    }
  }
}

TEST_F(Generator, RefusesABadCommandLine) {
  const std::string cmd = std::string("\"") + AMOBA_DATAGEN + "\" --no-such-option 2>/dev/null";
  EXPECT_NE(std::system(cmd.c_str()), 0);
  const std::string none = std::string("\"") + AMOBA_DATAGEN + "\" 2>/dev/null";
  EXPECT_NE(std::system(none.c_str()), 0);
}

// The page's files made from the program's own: the committed file is what its tool writes.
struct MadeForThePage {
  // Becomes the last part of the test's name, so it must be unique and hold only characters
  // GoogleTest accepts there.
  const char* name;
  const char* tool;
  const char* file;  // in web/
  // Used only in the failure message, to tell which source the file was made from.
  const char* from;
};

class PageFile : public testing::TestWithParam<MadeForThePage> {};

TEST_P(PageFile, TheCommittedFileIsWhatItsToolWrites) {
  const MadeForThePage& c = GetParam();
  testing_support::TempDir out("pagefile");
  const fs::path made = out.path() / c.file;
  const std::string cmd = std::string("\"") + c.tool + "\" \"" + made.string() + "\"";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(read_bytes(made), read_bytes(fs::path(AMOBA_SOURCE_DIR) / "web" / c.file))
      << "web/" << c.file << " differs from " << c.from << ": run `make data` and commit it";
}

INSTANTIATE_TEST_SUITE_P(
    Made, PageFile,
    testing::Values(MadeForThePage{"Texts", AMOBA_PAGETEXTS, "texts.js", "the table of texts"},
                    MadeForThePage{"LinkFormat", AMOBA_LINKFORMAT, "link_format.js",
                                   "the links' format (session/link.h)"}),
    [](const testing::TestParamInfo<MadeForThePage>& param) { return std::string(param.param.name); });

}  // namespace

// Graphics start-up failures and the search for the data directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <utility>

#include "backends/headless/headless_backend.h"
#include "host/data_search.h"
#include "platform/cp437.h"
#include "platform/data_dir.h"
#include "platform/machine.h"
#include "platform/trace.h"
#include "run/program_run.h"
#include "support/fixture_data.h"
#include "support/recording_observer.h"
#include "support/temp_dir.h"
#include "texts/texts.h"

namespace flow_test {
namespace {

// A display that is there but refuses the graphics mode.
class RefusingBackend : public backends::headless::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  host::Status enter_graphics(platform::Machine&) override { return host::failure("the mode was refused"); }
};

struct StartupRun {
  int code = -1;
  std::string out, err, trace;
};

// Runs the program on `backend`, which tells `observed` what it shows.
StartupRun run_with(std::unique_ptr<platform::Backend> backend,
                    const testing_support::RecordingObserver& observed) {
  FixtureData data;
  std::ostringstream trace_text;
  StartupRun r;
  {
    run::Plan plan;
    plan.data_dir = data.dir();
    plan.trace_out = &trace_text;
    run::Run program_run(std::move(plan), [&backend] { return std::move(backend); });
    testing::internal::CaptureStderr();
    r.code = program_run.play();
    r.err = testing::internal::GetCapturedStderr();
  }
  for (const auto& line : observed.text_lines) r.out += platform::cp437_to_utf8(line) + "\n";
  r.trace = trace_text.str();
  return r;
}

TEST(GraphicsStartup, NoDisplay) {
  testing_support::RecordingObserver observed;
  auto backend = std::make_unique<backends::headless::HeadlessBackend>(session::InputScript(),
                                                                       platform::TimeOfDay{}, &observed);
  backend->display_available = false;
  backend->no_display_reason = "no display here";
  const StartupRun r = run_with(std::move(backend), observed);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "Error installing TestDriver\n");
  EXPECT_NE(r.err.find("no display here"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  EXPECT_NE(r.trace.find(R"("ev":"exit","code":1)"), std::string::npos);
  EXPECT_EQ(r.trace.find(R"("ev":"picture")"), std::string::npos) << "nothing is loaded";
}

TEST(GraphicsStartup, ModeRefused) {
  testing_support::RecordingObserver observed;
  const StartupRun r = run_with(
      std::make_unique<RefusingBackend>(session::InputScript(), platform::TimeOfDay{}, &observed), observed);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("the mode was refused"), std::string::npos) << r.err;
  EXPECT_EQ(r.trace.find(R"("ev":"picture")"), std::string::npos) << "no blind run";
}

// A search whose environment is the map.
struct SearchWithEnv {
  std::map<std::string, std::string> env;
  host::DataSearch search;
  SearchWithEnv() {
    search.getenv = [this](const char* name) -> std::optional<std::string> {
      auto it = env.find(name);
      return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& p : host::data_dir_candidates(search)) out.push_back(p.string());
    return out;
  }
};

TEST(DataSearch, CandidatesInOrder) {
  SearchWithEnv s;
  s.search.current_dir = "/cwd";
  s.search.program_dir = "/opt/amoba/bin";
  s.search.installed_dir = "/usr/share/amoba";
  s.env = {{"HOME", "/home/u"}};
  EXPECT_EQ(s.names(), (std::vector<std::string>{"/cwd", "/opt/amoba/bin/data", "/opt/amoba/share/amoba",
                                                 "/home/u/.local/share/amoba", "/usr/local/share/amoba",
                                                 "/usr/share/amoba"}));
  s.env = {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/xdg/home"}, {"XDG_DATA_DIRS", "/a:relative::/b/"}};
  EXPECT_EQ(s.names(),
            (std::vector<std::string>{"/cwd", "/opt/amoba/bin/data", "/opt/amoba/share/amoba",
                                      "/xdg/home/amoba", "/a/amoba", "/b/amoba", "/usr/share/amoba"}));
  s.env = {{"XDG_DATA_HOME", "relative"}};  // a relative XDG path is ignored, and there is no home
  EXPECT_EQ(s.names(), (std::vector<std::string>{"/cwd", "/opt/amoba/bin/data", "/opt/amoba/share/amoba",
                                                 "/usr/local/share/amoba", "/usr/share/amoba"}));
}

// However the places are reached, the list names each of them once, at its first place in the order.
TEST(DataSearch, NoPlaceIsNamedTwice) {
  struct Case {
    const char* name;
    std::string current_dir, program_dir;
    std::map<std::string, std::string> env;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {"InstalledInUsr",
       "/home/u",
       "/usr/bin",
       {{"HOME", "/home/u"}},
       {"/home/u", "/usr/bin/data", "/usr/share/amoba", "/home/u/.local/share/amoba",
        "/usr/local/share/amoba"}},
      {"StartedInTheDataDirectory",
       "/usr/share/amoba/",
       "/usr/bin",
       {},
       {"/usr/share/amoba", "/usr/bin/data", "/usr/local/share/amoba"}},
      {"RepeatedAndDottedXdgDirectories",
       "/cwd",
       "/opt/x/bin",
       {{"XDG_DATA_HOME", "/opt/x/share/"},
        {"XDG_DATA_DIRS", "/usr/share:/usr/share/:/usr/./share:/usr/lib/../share:/opt/x/share"}},
       {"/cwd", "/opt/x/bin/data", "/opt/x/share/amoba", "/usr/share/amoba"}},
      {"DataHomeIsTheHomeDefault",
       "/cwd",
       "",
       {{"HOME", "/home/u"},
        {"XDG_DATA_HOME", "/home/u/.local/share"},
        {"XDG_DATA_DIRS", "/home/u/.local/share"}},
       {"/cwd", "/home/u/.local/share/amoba", "/usr/share/amoba"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SearchWithEnv s;
    s.search.current_dir = c.current_dir;
    s.search.program_dir = c.program_dir;
    s.search.installed_dir = "/usr/share/amoba";
    s.env = c.env;
    EXPECT_EQ(s.names(), c.want);
  }
}

TEST(DataSearch, TheFirstPlaceThatHoldsAnyDataFileWins) {
  FixtureData a;
  FixtureData b;
  const std::filesystem::path empty = make_temp_dir("empty");
  std::ofstream(empty / "notes.txt") << "not a data file\n";
  host::DataSearch search;
  search.current_dir = empty;
  search.installed_dir = b.dir();
  search.getenv = [&](const char* name) -> std::optional<std::string> {
    if (std::string(name) == "XDG_DATA_HOME") return a.dir().parent_path().string();
    return std::nullopt;
  };
  // Neither the current directory (no data file in it) nor <tmp>/amoba holds any: the installed directory
  // does.
  EXPECT_EQ(host::find_data_dir(search), b.dir());
  search.current_dir = a.dir();
  EXPECT_EQ(host::find_data_dir(search), a.dir());
  // A directory that lacks one of the files is still the data directory: the game says what is missing.
  std::filesystem::remove(a.dir() / "nyert.sc");
  EXPECT_EQ(host::find_data_dir(search), a.dir());
  // So is one that holds a single data file, whichever it is.
  for (const auto& name : host::data_file_names()) {
    SCOPED_TRACE(name);
    const std::filesystem::path one = make_temp_dir("one");
    std::ofstream(one / name) << "x";
    search.current_dir = one;
    EXPECT_EQ(host::find_data_dir(search), one);
    std::filesystem::remove_all(one);
  }
  // A directory of that name does not count as the file.
  std::filesystem::create_directory(empty / "nyert.sc");
  search.current_dir = empty;
  search.installed_dir = empty;
  EXPECT_EQ(host::find_data_dir(search), std::nullopt);
  std::filesystem::remove_all(empty);
}

// The names in a folder, sorted, without hidden ones.
std::vector<std::string> names_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.front() != '.') names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The program looks for the same files that the build copies beside it and installs: those in data/, and
// in each other language's folder the files that hold words.
TEST(DataSearch, TheDataFilesAreTheFilesOfTheDataFolder) {
  const std::filesystem::path data = std::filesystem::path(AMOBA_SOURCE_DIR) / "data";
  std::vector<std::string> names = host::data_file_names();
  for (const texts::Language l : texts::languages()) {
    if (l != texts::kDefaultLanguage) names.emplace_back(texts::of(l).code);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, names_in(data));

  std::vector<std::string> language_files = host::language_file_names();
  std::sort(language_files.begin(), language_files.end());
  for (const texts::Language l : texts::languages()) {
    if (l == texts::kDefaultLanguage) continue;
    EXPECT_EQ(names_in(data / texts::of(l).code), language_files) << texts::of(l).code;
  }
}

// A language's folder: its files where they are, the others named as missing in one line.
TEST(DataSearch, ALanguagesMissingFilesAreNamedInOneLine) {
  testing_support::TempDir dir("language-files");
  std::filesystem::create_directories(dir.path() / "en");
  for (const char* name : {"menu.tom", "nyert.sc"}) {
    std::ofstream(dir.path() / "en" / name) << "x";
  }
  // A directory by a file's name is no file.
  std::filesystem::create_directories(dir.path() / "en" / "tabla.tom");
  const host::LanguageFiles files = host::find_language_files(dir.path(), "en");
  EXPECT_EQ(files.found.size(), 2u);
  EXPECT_EQ(files.found.at("menu.tom"), dir.path() / "en" / "menu.tom");
  EXPECT_EQ(files.missing, (std::vector<std::string>{"fokep.tom", "tabla.tom", "ismer.doc"}));
  const std::string line = host::missing_language_files_line(dir.path(), "en", files);
  EXPECT_EQ(line, "amoba: " + (dir.path() / "en").string() +
                      " has no fokep.tom, tabla.tom and ismer.doc: the Hungarian ones are shown instead\n");
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);

  const host::LanguageFiles none = host::find_language_files(dir.path(), "xx");
  EXPECT_TRUE(none.found.empty());
  EXPECT_EQ(none.missing, host::language_file_names());
  host::LanguageFiles all;
  EXPECT_EQ(host::missing_language_files_line(dir.path(), "en", all), "");
}

}  // namespace
}  // namespace flow_test

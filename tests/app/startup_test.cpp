// Graphics start-up failures and the search for the data directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "backends/headless/headless_backend.h"
#include "game/main_program.h"
#include "platform/cp437.h"
#include "platform/data_dir.h"
#include "platform/data_search.h"
#include "platform/machine.h"
#include "platform/trace.h"
#include "support/fixture_data.h"
#include "support/recording_observer.h"

namespace flow_test {
namespace {

// A display that is there but refuses the graphics mode.
class RefusingBackend : public backends::headless::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  platform::Status enter_graphics(platform::Machine&) override {
    return platform::failure("the mode was refused");
  }
};

struct StartupRun {
  int code = -1;
  std::string out, err, trace;
};

// Runs the program on `backend`, which tells `observed` what it shows.
StartupRun run_with(backends::headless::HeadlessBackend& backend,
                    const testing_support::RecordingObserver& observed) {
  FixtureData data;
  std::ostringstream trace_text;
  platform::Trace trace(trace_text);
  StartupRun r;
  {
    platform::Machine machine(&backend);
    machine.data_dir = data.dir();
    machine.trace = &trace;
    testing::internal::CaptureStderr();
    r.code = game::run_program();
    r.err = testing::internal::GetCapturedStderr();
  }
  for (const auto& line : observed.text_lines) r.out += platform::cp437::to_utf8(line) + "\n";
  r.trace = trace_text.str();
  return r;
}

TEST(GraphicsStartup, NoDisplay) {
  testing_support::RecordingObserver observed;
  backends::headless::HeadlessBackend backend(session::InputScript(), {}, &observed);
  backend.display_available = false;
  backend.no_display_reason = "no display here";
  const StartupRun r = run_with(backend, observed);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "Error installing TestDriver\n");
  EXPECT_NE(r.err.find("no display here"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  EXPECT_NE(r.trace.find(R"("ev":"exit","code":1)"), std::string::npos);
  EXPECT_EQ(r.trace.find(R"("ev":"picture")"), std::string::npos) << "nothing is loaded";
}

TEST(GraphicsStartup, ModeRefused) {
  testing_support::RecordingObserver observed;
  RefusingBackend backend(session::InputScript(), platform::TimeOfDay{}, &observed);
  const StartupRun r = run_with(backend, observed);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("the mode was refused"), std::string::npos) << r.err;
  EXPECT_EQ(r.trace.find(R"("ev":"picture")"), std::string::npos) << "no blind run";
}

// A search whose environment is the map.
struct SearchWithEnv {
  std::map<std::string, std::string> env;
  platform::DataSearch search;
  SearchWithEnv() {
    search.getenv = [this](const char* name) -> std::optional<std::string> {
      auto it = env.find(name);
      return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& p : platform::data_dir_candidates(search)) out.push_back(p.string());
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
  platform::DataSearch search;
  search.current_dir = empty;
  search.installed_dir = b.dir();
  search.getenv = [&](const char* name) -> std::optional<std::string> {
    if (std::string(name) == "XDG_DATA_HOME") return a.dir().parent_path().string();
    return std::nullopt;
  };
  // Neither the current directory (no data file in it) nor <tmp>/amoba holds any: the installed directory
  // does.
  EXPECT_EQ(platform::find_data_dir(search), b.dir());
  search.current_dir = a.dir();
  EXPECT_EQ(platform::find_data_dir(search), a.dir());
  // A directory that lacks one of the files is still the data directory: the game says what is missing.
  std::filesystem::remove(a.dir() / "nyert.sc");
  EXPECT_EQ(platform::find_data_dir(search), a.dir());
  // So is one that holds a single data file, whichever it is.
  for (const auto& name : platform::data_file_names()) {
    SCOPED_TRACE(name);
    const std::filesystem::path one = make_temp_dir("one");
    std::ofstream(one / name) << "x";
    search.current_dir = one;
    EXPECT_EQ(platform::find_data_dir(search), one);
    std::filesystem::remove_all(one);
  }
  // A directory of that name does not count as the file.
  std::filesystem::create_directory(empty / "nyert.sc");
  search.current_dir = empty;
  search.installed_dir = empty;
  EXPECT_EQ(platform::find_data_dir(search), std::nullopt);
  std::filesystem::remove_all(empty);
}

// The program looks for the same files that the build copies beside it and installs: those in data/.
TEST(DataSearch, TheDataFilesAreTheFilesOfTheDataFolder) {
  std::vector<std::string> in_folder;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(AMOBA_SOURCE_DIR) / "data")) {
    const std::string name = entry.path().filename().string();
    if (name.front() != '.') in_folder.push_back(name);
  }
  std::vector<std::string> names = platform::data_file_names();
  std::sort(in_folder.begin(), in_folder.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, in_folder);
}

}  // namespace
}  // namespace flow_test

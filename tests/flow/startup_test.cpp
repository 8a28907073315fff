// Graphics start-up failures and the search for the data directory.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "../platform/recording_observer.h"
#include "fixture_data.h"
#include "game/main_program.h"
#include "platform/cp437.h"
#include "platform/data_dir.h"
#include "platform/data_search.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine.h"
#include "platform/trace.h"

namespace flow_test {
namespace {

// A display that is there but refuses the graphics mode.
class RefusingBackend : public platform::headless::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  // The reason given here is what the ModeRefused test looks for in the error output.
  platform::Status enter_graphics(platform::Machine&) override {
    return platform::failure("the mode was refused");
  }
};

// What one run left behind: out is the text the observer recorded, not the process's standard
// output, while err is the real standard error.
struct StartupRun {
  int code = -1;
  std::string out, err, trace;
};

// Runs the program on `backend`, which tells `observed` what it shows.
StartupRun run_with(platform::headless::HeadlessBackend& backend,
                    const testing_support::RecordingObserver& observed) {
  // The data folder and the trace are declared before the machine, which holds a pointer to the
  // trace, so they outlive it.
  FixtureData data;
  std::ostringstream trace_text;
  platform::Trace trace(trace_text);
  StartupRun r;
  {
    // run_program takes no arguments, so the data folder and the trace are set on the machine
    // before the call.
    platform::Machine machine(&backend);
    machine.data_dir = data.dir();
    machine.trace = &trace;
    testing::internal::CaptureStderr();
    r.code = game::run_program();
    r.err = testing::internal::GetCapturedStderr();
  }
  // Each recorded line is converted from code page 437 and gets a newline, so a run that shows no
  // text gives an empty string.
  for (const auto& line : observed.text_lines) r.out += platform::cp437::to_utf8(line) + "\n";
  r.trace = trace_text.str();
  return r;
}

// The failure is told in two places: the short message on the text screen, and the reason with the
// --headless hint on standard error. The trace shows that the program ended with code 1 before any
// picture was loaded.
TEST(GraphicsStartup, NoDisplay) {
  testing_support::RecordingObserver observed;
  platform::headless::HeadlessBackend backend(platform::headless::InputScript(), {}, &observed);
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

// Here the display exists but the mode fails, so the text screen stays empty and the reason
// appears only on standard error.
TEST(GraphicsStartup, ModeRefused) {
  testing_support::RecordingObserver observed;
  RefusingBackend backend(platform::headless::InputScript(), platform::TimeOfDay{}, &observed);
  const StartupRun r = run_with(backend, observed);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("the mode was refused"), std::string::npos) << r.err;
  EXPECT_EQ(r.trace.find(R"("ev":"picture")"), std::string::npos) << "no blind run";
}

TEST(DataSearch, CandidatesInOrder) {
  std::map<std::string, std::string> env;
  platform::DataSearch search;
  search.current_dir = "/cwd";
  search.program_dir = "/opt/amoba/bin";
  search.installed_dir = "/usr/share/amoba";
  // The map is captured by reference, so assigning a new one to env changes what the next call of
  // names() sees. The real environment plays no part.
  search.getenv = [&env](const char* name) -> std::optional<std::string> {
    auto it = env.find(name);
    return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& p : platform::data_dir_candidates(search)) out.push_back(p.string());
    return out;
  };
  // With only HOME set, the user's folder comes from .local/share and the system folders are the
  // defaults. /usr/share/amoba appears twice, once as a default and once as the installed
  // directory: duplicates are kept.
  env = {{"HOME", "/home/u"}};
  EXPECT_EQ(names(),
            (std::vector<std::string>{"/cwd", "/opt/amoba/bin/data", "/home/u/.local/share/amoba",
                                      "/usr/local/share/amoba", "/usr/share/amoba", "/usr/share/amoba"}));
  // XDG_DATA_HOME takes the place of the folder under HOME, and XDG_DATA_DIRS that of both system
  // defaults. Of its four entries, the relative and the empty one are dropped, and /b/ gives
  // /b/amoba without a doubled slash.
  env = {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/xdg/home"}, {"XDG_DATA_DIRS", "/a:relative::/b/"}};
  EXPECT_EQ(names(), (std::vector<std::string>{"/cwd", "/opt/amoba/bin/data", "/xdg/home/amoba", "/a/amoba",
                                               "/b/amoba", "/usr/share/amoba"}));
  env = {{"XDG_DATA_HOME", "relative"}};  // a relative XDG path is ignored, and there is no home
  EXPECT_EQ(names(), (std::vector<std::string>{"/cwd", "/opt/amoba/bin/data", "/usr/local/share/amoba",
                                               "/usr/share/amoba", "/usr/share/amoba"}));
}

// Moves through the search with two complete data folders and an empty one, so that each result
// shows which place was chosen.
TEST(DataSearch, TheFirstPlaceThatHoldsTheFilesWins) {
  FixtureData a;
  FixtureData b;
  const std::filesystem::path empty = make_temp_dir("empty");
  platform::DataSearch search;
  search.current_dir = empty;
  search.installed_dir = b.dir();
  search.getenv = [&](const char* name) -> std::optional<std::string> {
    // The search adds amoba to this path, so the first folder is not found through its parent.
    if (std::string(name) == "XDG_DATA_HOME") return a.dir().parent_path().string();
    return std::nullopt;
  };
  // Neither the empty current directory nor <tmp>/amoba holds them: the installed directory does.
  EXPECT_EQ(platform::find_data_dir(search), b.dir());
  // The current directory is tried as it stands, with nothing added, and comes before the
  // installed one, so the first folder now wins although both are complete.
  search.current_dir = a.dir();
  EXPECT_EQ(platform::find_data_dir(search), a.dir());
  // A directory that lacks one of the files is passed over.
  std::filesystem::remove(a.dir() / "nyert.sc");
  EXPECT_EQ(platform::find_data_dir(search), b.dir());
  search.installed_dir = empty;
  // When no candidate holds the files, the result is empty rather than some default path.
  EXPECT_EQ(platform::find_data_dir(search), std::nullopt);
  std::filesystem::remove_all(empty);
}

}  // namespace
}  // namespace flow_test

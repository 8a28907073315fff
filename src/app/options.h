// The command line of the program.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/common/window_options.h"
#include "platform/types.h"

namespace app {

struct Options {
  // The flags together, so that they take no padding between the strings.
  bool headless = false;
  bool speak = false;           // --speak: the window says what happens through the speech server
  bool announce = false;        // --announce: the trace keeps what is said of the game
  bool clock_given = false;     // --clock was on the command line
  bool overwrite = false;       // --overwrite: a snapshot may replace a picture that was there before
  bool controls_given = false;  // --controls was on the command line
  std::string script;
  std::string trace;
  std::string clock = "00:00:00.00";
  platform::TimeOfDay start{};
  std::string snap_dir;
  std::string record;                // --record: the session is written there as a script
  std::string replay;                // --replay: a recording (a file or a link) played in the window
  std::string share;                 // --share: the recording whose link is printed
  std::string site;                  // --site: the page's address in that link
  std::string controls = "classic";  // --controls: classic or comfort
  std::string pieces = "plain";      // --pieces: plain or marked
  std::string language;              // --lang: a language's code; empty: the game's own
  int players = 1;                   // --players: 1 against the computer, 2 on one screen
  bool tally = false;                // --tally: the tally of games against the computer is printed
  std::string level;                 // --level: the computer's level; empty: classic, or a script's
  std::string data_dir;
  backends::common::WindowOptions window;
  std::string window_title;  // the run's language's, set when the run is settled; empty: the game's own
  backends::common::SoundOptions sound;
  // The player's options given on the command line ("controls", "fullscreen", "scale", "aspect", "filter",
  // "volume", "mute", "speaker"): they win over the settings file.
  std::vector<std::string> given;
  bool was_given(const std::string& name) const {
    return std::find(given.begin(), given.end(), name) != given.end();
  }
};

// Parses the arguments (argument 0 is the program). Returns the exit code when the program should end at
// once (after --help, --version or a bad command line, which is reported on standard error).
std::optional<int> parse_options(const std::vector<std::string>& args, Options& out);

// The option of `options` nearest to a mistyped `word` ("--fulscreen", "--volum=3"): the long form of a
// short one typed with two dashes ("--h" for "-h": `short_forms` pairs "-h" with "--help"), else one it
// begins, else the one the fewest edits away.
std::string nearest_option(const std::string& word, const std::vector<std::string>& options,
                           const std::vector<std::pair<std::string, std::string>>& short_forms = {});

// Where the settings file is, in words for --help.
const char* settings_file_hint();

}  // namespace app

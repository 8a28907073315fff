#include "app/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>

#include "backends/headless/runner.h"
#include "platform/exit.h"

namespace app {

std::optional<int> parse_options(const std::vector<std::string>& args, Options& out) {
  CLI::App cli{"A game of four in a row against the computer, on an upright board of 7 x 8.", "amoba"};
  cli.footer(
      "The first argument \"m\" (exactly that) turns the colours into shades of grey; options may follow.\n"
      "Any other word that is none of these options is ignored, and the game starts.\n"
      "Comfort controls: amoba --controls comfort. Record a session: amoba --record FILE; watch it:\n"
      "amoba --replay FILE; replay it without a window: amoba --headless --script FILE --trace OUT.\n"
      "Exit codes: 0 quit, 1 no display, 2 or 100 the result pictures file could not be read,\n"
      "3 a data file could not be read or no place holds any, 64 a bad value for an option or a bad script,\n"
      "74 a snapshot, trace, recording or WAV file could not be written,\n"
      "124 a headless script ran out while the game waited for input.");
  cli.set_version_flag("--version", std::string("amoba ") + AMOBA_VERSION);

  auto* headless = cli.add_flag("--headless", out.headless,
                                "Run without a window, with input from a script and virtual time");
  cli.add_option("--script", out.script, "The script of timed input events (with --headless)")
      ->needs(headless);
  cli.add_option("--trace", out.trace, "Write a JSON Lines trace of the run to FILE");
  auto* clock =
      cli.add_option("--clock", out.clock,
                     "The time of day when the run starts, HH:MM:SS.cc (with --headless)")
          ->needs(headless)
          ->check([](const std::string& v) {
            platform::TimeOfDay t;
            return session::parse_clock(v, t) ? std::string() : "'" + v + "' is no time of day HH:MM:SS.cc";
          });
  cli.add_option("--snap-dir", out.snap_dir, "Where snapshots are written (with --headless)")
      ->needs(headless)
      ->check(CLI::ExistingDirectory);
  auto* controls = cli.add_option(
      "--controls", out.controls,
      "The controls: classic (the game as it always was) or comfort (the marker follows the pointer, "
      "arrows and 1-7 move it, Enter, space and down drop, a held button or a key typed ahead is not taken "
      "twice, Esc on an end screen or the description goes back to the menu)");
  controls->check(CLI::IsMember({"classic", "comfort"}));
  cli.add_option("--record", out.record,
                 "Write the session to FILE as it goes, as a script that --headless --script replays");
  cli.add_option("--replay", out.replay,
                 "Play a recorded session in the window at its own pace; a key ends it")
      ->excludes(headless)
      ->check(CLI::ExistingFile);
  cli.add_option("--data", out.data_dir, "The directory of the data files")->check(CLI::ExistingDirectory);

  cli.add_flag("--fullscreen", out.window.fullscreen, "Start in desktop fullscreen");
  cli.add_option(
         "--scale", out.window.scale,
         "Window size as a multiple of 320 x 240, or of 320 x 200 with --no-aspect (1..16); at most what "
         "fits the desktop")
      ->check(CLI::Range(1, 16));
  bool no_aspect = false;
  cli.add_flag("--no-aspect", no_aspect, "Square pixels instead of the 4:3 shape of the screen");
  std::string filter = "sharp";
  cli.add_option("--filter", filter, "Scaling: nearest or sharp")->check(CLI::IsMember({"nearest", "sharp"}));
  std::string speaker = "filtered";
  cli.add_option("--speaker", speaker, "The speaker's sound: filtered or raw")
      ->check(CLI::IsMember({"filtered", "raw"}));
  cli.add_option("--volume", out.sound.volume, "Volume, 0..100")->check(CLI::Range(0, 100));
  cli.add_flag("--mute", out.sound.mute, "No sound");
  cli.add_option("--wav", out.sound.wav_path, "Write what the speaker plays to a WAV file");

  // The game reads only whether its first argument is "m" (the palette loader does that itself); every
  // other word is no concern of the game's, so a word that is none of the port's options is passed over.
  cli.allow_extras();

  std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
  if (!rest.empty() && rest.front() == "m") rest.erase(rest.begin());
  std::reverse(rest.begin(), rest.end());  // the parser takes the arguments last first
  try {
    cli.parse(rest);
    if (const std::vector<std::string> ignored = cli.remaining(); !ignored.empty()) {
      std::cerr << "amoba: ignored:";
      for (const auto& word : ignored) std::cerr << " '" << word << "'";
      std::cerr << " (only a first argument \"m\" means something to the game: grey)\n";
    }
    if (out.headless && out.script.empty()) {
      throw CLI::ValidationError("--headless", "needs --script FILE");
    }
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    return platform::exit_code::kOk;
  } catch (const CLI::CallForVersion&) {
    std::cout << "amoba " << AMOBA_VERSION << "\n";
    return platform::exit_code::kOk;
  } catch (const CLI::ParseError& e) {
    std::cerr << "amoba: " << e.what() << "\n"
              << "Run 'amoba --help' for the options.\n";
    return platform::exit_code::kUsage;
  }
  session::parse_clock(out.clock, out.start);
  out.clock_given = clock->count() > 0;
  out.controls_given = controls->count() > 0;
  out.window.aspect = !no_aspect;
  out.window.filter = filter == "nearest" ? platform::Filter::nearest : platform::Filter::sharp;
  out.sound.model = speaker == "raw" ? platform::SpeakerModel::raw : platform::SpeakerModel::filtered;
  return std::nullopt;
}

}  // namespace app

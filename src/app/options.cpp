/*
 * Turns the command line into an Options and decides whether the program goes on or ends with an
 * exit code. parse_options registers each option with CLI11 and at the same time collects its help
 * line, its name and its usage; help_text, nearest_option and values_given_well work from these
 * lists, so an option has to be in them to be shown, suggested or explained. The raw words are
 * looked at first, then the parser fills the Options, then unknown words, --help, --version and
 * options that clash are dealt with in that order. Settings that the parser cannot store directly
 * are converted last, when nothing can fail any more.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>

#include "backends/headless/headless_setup.h"
#include "host/console.h"
#include "host/exit.h"
#include "host/printable.h"
#include "opponent/levels.h"
#include "session/link.h"
#include "texts/texts.h"

namespace app {
namespace {

// The groups of --help, in the order it shows them: the player's options first.
enum class Group { play, record, headless, other };

// A new Group needs a case here, or it is titled "Other", and a place in the list help_text goes
// through, or its entries are left out of --help.
const char* group_title(Group g) {
  switch (g) {
    case Group::play:
      return "Playing";
    case Group::record:
      return "Recording and watching a session";
    case Group::headless:
      return "Without a window (for tests and tools)";
    case Group::other:
      break;
  }
  return "Other";
}

// One line of --help: the option with its value, what it does, and its default (empty: none to show).
struct HelpEntry {
  // Decides only the title under which the entry appears; within a group the entries keep the
  // order in which parse_options described them.
  Group group;
  std::string name;   // "--scale N"
  std::string text;   // plain words
  std::string given;  // "(default: ...)", or empty
};

// Words wrapped to lines of at most `width` characters, each after `indent` spaces but the first, which
// continues a line already `first_used` characters long.
std::string wrapped(const std::string& text, std::size_t indent, std::size_t first_used, std::size_t width) {
  // Reading with >> splits at any white space, so runs of spaces in the text shrink to one and an
  // empty text gives an empty result.
  std::istringstream words(text);
  std::string word;
  std::string out;
  std::size_t used = first_used;
  // True while the current line has no word of its own yet. Such a line takes the next word
  // without a space and whatever its length, so a word longer than the line stands alone instead
  // of causing a break before it again.
  bool line_empty = true;
  while (words >> word) {
    // The 1 is the space before the word. With a width of 100 and 95 characters used, a word of 4
    // still fits (95 + 1 + 4 = 100), while one of 5 starts a new line, where the count begins
    // again at `indent`.
    if (!line_empty && used + 1 + word.size() > width) {
      out += "\n" + std::string(indent, ' ');
      used = indent;
      line_empty = true;
    }
    if (!line_empty) {
      out += ' ';
      ++used;
    }
    out += word;
    used += word.size();
    line_empty = false;
  }
  return out;
}

// The keys of the menu and of the game, the last lines of --help.
std::string keys_text(std::size_t column, std::size_t width) {
  // The menu's lines are in the same order in every language: the game's keys, the English words.
  std::string menu;
  // Only the Hungarian menu bounds the loop, while k indexes both, so the English menu must have
  // at least as many lines.
  for (std::size_t k = 0; k < texts::hungarian().menu.size(); ++k) {
    menu += (menu.empty() ? "" : ", ") + std::string(texts::hungarian().menu[k].key) + " " +
            std::string(texts::english().menu[k].text);
  }
  const std::pair<const char*, std::string> lines[] = {
      {"Opening screen", "Any key or the left button."},
      {"Title menu", menu + " (P too with --lang en), or a click on the line."},
      {"In a game",
       "+ and - (or moving the mouse) move the marker a column, space (or holding the left button) drops "
       "the piece, Esc goes back to the menu."},
      {"With --controls comfort",
       "The arrows or 1-7 move the marker, space, Enter or down drop, a click drops into the column under "
       "the pointer."},
      {"End screens", "Any key or the left button goes back to the menu, and a key is the menu's choice."},
      {"Game pad", "Left and right move the marker, A drops, B and Back are Esc, Start plays."},
      {"Window", "Alt+Enter: fullscreen and back. Closing the window or Ctrl+C quits, as Esc in the menu."},
  };
  std::string out = "\nKeys:\n";
  for (const auto& [name, text] : lines) {
    std::string line = "  " + std::string(name);
    // The subtraction is unsigned: a name in the table above may have at most column - 2
    // characters. The longest, "With --controls comfort", has 23, which makes 25 with the two
    // spaces before it and leaves 3 to fill up to column 28.
    line += std::string(column - line.size(), ' ');
    out += line + wrapped(text, column, column, width) + "\n";
  }
  return out;
}

// Text starts at column 28 and ends by column 100, which leaves 72 characters a line. The fixed
// lines about "m" are laid out by hand for the same column, so a change of kColumn has to be made
// in them too.
std::string help_text(const std::vector<HelpEntry>& entries) {
  constexpr std::size_t kColumn = 28;
  constexpr std::size_t kWidth = 100;
  std::string out =
      "Usage: amoba [m] [options]\n"
      "\n"
      "Dirmegós amőba: four in a row against the computer, on an upright board of 7 columns and 8 rows.\n"
      "\n"
      "  m                         The colours in shades of grey; only as the first argument, exactly\n"
      "                            \"m\". Any other word that is no option is ignored, and the game "
      "starts.\n";
  // Goes through all entries once for each group, which sorts them by group without disturbing
  // their order. The title is written even for a group that has no entry.
  for (const Group g : {Group::play, Group::record, Group::headless, Group::other}) {
    out += std::string("\n") + group_title(g) + ":\n";
    for (const HelpEntry& e : entries) {
      if (e.group != g) continue;
      std::string line = "  " + e.name;
      // At least two spaces must part the name from its text. "  --lang CODE" is 13 long and gets
      // 15 spaces; "  --controls classic|comfort" is 28 long, 28 + 2 is over the column, so its
      // text begins on the next line.
      if (line.size() + 2 > kColumn) {
        line += "\n" + std::string(kColumn, ' ');
      } else {
        line += std::string(kColumn - line.size(), ' ');
      }
      const std::string text = e.given.empty() ? e.text : e.text + " " + e.given;
      out += line + wrapped(text, kColumn, kColumn, kWidth) + "\n";
    }
  }
  out += "\n" +
         wrapped("Settings: the defaults of the player's options are kept in " +
                     std::string(settings_file_hint()) +
                     ", which the game writes on its first run; an option given here wins over it.",
                 0, 0, kWidth) +
         "\n";
  // The numbers are written out here and not taken from host::exit_code, so a code that changes
  // there has to be changed in this text as well.
  out +=
      wrapped(
          "Exit codes: 0 quit, 1 no display, 2 or 100 the result pictures file could not be read, 3 a data "
          "file could not be read or no place holds any, 64 a bad command line or a bad script, 74 a "
          "snapshot, trace, recording, WAV file or standard output could not be written, 124 a headless "
          "script ran out "
          "while the game waited for input.",
          0, 0, kWidth) +
      "\n";
  out += keys_text(kColumn, kWidth);
  return out;
}

// The number of single-character edits that turn `a` into `b`.
std::size_t edit_distance(const std::string& a, const std::string& b) {
  // One row of the usual distance table is enough: after step i, row[j] is the distance from the
  // first i characters of `a` to the first j of `b`. A swapped pair counts as two edits, so
  // "--sacle" is 2 away from "--scale".
  std::vector<std::size_t> row(b.size() + 1);
  // From an empty `a`, the first j characters of `b` take j insertions.
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Keeps the value of the previous row one column to the left, which the next line overwrites.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Has to be saved before row[j] changes, because it is the diagonal of the next column.
      const std::size_t above = row[j];
      // The cheapest of three ways: drop a[i - 1], insert b[j - 1], or go on from the diagonal,
      // which costs nothing if the two characters are equal and 1 if one replaces the other.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// A check of an option's value in the program's own words: empty when the value is one, else what is
// wrong with it.
using Check = std::function<std::string(const std::string&)>;

std::string quoted(const std::string& v) {
  return "'" + host::printable(v) + "'";
}

// Both ends belong to the range. The whole word has to be a number: "5x" stops from_chars before
// the end, "+5" and an empty word do not start as one, and a number too large for int sets ec, so
// all of these are refused with the same message.
Check number_from(int low, int high) {
  return [low, high](const std::string& v) {
    int n = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec == std::errc() && end == v.data() + v.size() && n >= low && n <= high) return std::string();
    return quoted(v) + " is no number from " + std::to_string(low) + " to " + std::to_string(high);
  };
}

// The check holds the two pointers and not copies of the text, so the strings must outlive it; the
// callers here pass literals.
Check either(const char* first, const char* second) {
  return [first, second](const std::string& v) {
    if (v == first || v == second) return std::string();
    return quoted(v) + " is neither " + first + " nor " + second;
  };
}

Check a_directory() {
  return [](const std::string& v) {
    // With an error_code, a path that cannot be examined counts as no directory. The overload
    // without it would throw a filesystem_error, which the handler in parse_options, made for
    // CLI::ParseError, does not catch.
    std::error_code ec;
    return std::filesystem::is_directory(v, ec) ? std::string() : quoted(v) + " is no directory";
  };
}

// The values of the options among `rest` (the words after the program and a first "m"), before the parser
// sees them: false, with one line on standard error, for an empty value, a missing one or an option that
// takes a value given twice. `usages` gives each option's way of being given ("--scale N").
bool values_given_well(const CLI::App& cli, const std::vector<std::string>& rest,
                       const std::map<std::string, std::string>& usages) {
  // An option given an empty value names nothing: "--trace=" would otherwise take the next word as its
  // value, and "--trace ''" a file without a name. An option whose value is missing (the last word, or an
  // option follows it) is said with the way to give it.
  // An option that takes a value, given twice, is a mistake whichever of the two was meant.
  std::vector<std::string> valued;
  // As the parser sees them: "--name", or a dash and one letter ("-x"; "-3" is a number).
  auto looks_like_an_option = [](const std::string& word) {
    // A bare "--" does not count as an option here, and neither does a longer word with a single
    // dash such as "-abc", so both can stand as a value.
    if (word.starts_with("--")) return word.size() > 2;
    return word.size() == 2 && word[0] == '-' && std::isalpha(static_cast<unsigned char>(word[1])) != 0;
  };
  // Values are not skipped but pass through the loop as words of their own. This does no harm, as
  // a value in a separate word that looks like a long option has already ended the loop as a
  // missing value.
  for (std::size_t k = 0; k < rest.size(); ++k) {
    const std::string& word = rest[k];
    if (!word.starts_with("--")) continue;
    const std::size_t eq = word.find('=');
    // Without a '=' eq is npos, and substr then takes the whole word.
    const std::string name = word.substr(0, eq);
    const CLI::Option* option = cli.get_option_no_throw(name);
    // An unknown name is left to parse_options, which refuses it after parsing and suggests the
    // nearest option.
    if (option == nullptr) continue;
    // A type size of 0 marks a flag, which may be repeated. The names are compared without their
    // values, so "--scale=2 --scale 3" is found as well.
    if (option->get_type_size() != 0) {
      if (std::find(valued.begin(), valued.end(), name) != valued.end()) {
        std::cerr << "amoba: " << name << ": given a second time (amoba --help lists the options)\n";
        return false;
      }
      valued.push_back(name);
    }
    // In "--trace=" the '=' is at index 7 of 8 characters, so nothing follows it. This applies to
    // flags too: "--mute=" is refused.
    const bool empty_inline = eq != std::string::npos && eq + 1 == word.size();
    const bool empty_next =
        eq == std::string::npos && option->get_type_size() != 0 && k + 1 < rest.size() && rest[k + 1].empty();
    // Zero for a flag, so that "--mute --speak" is not taken for an option that lacks its value.
    const bool takes_value = option->get_items_expected_min() != 0;
    if (empty_inline || empty_next) {
      std::cerr << "amoba: " << host::printable(name)
                << ": the value is empty (amoba --help lists the options)\n";
      return false;
    }
    // "--trace" as the last word, or before "--mute", is answered with "--trace FILE" from
    // `usages`. "--volume -3" gets past this point, since "-3" is no option, and is refused later
    // by the range check. Because at() throws for a name it does not hold, every option that takes
    // a value must be registered through `describe`.
    if (eq == std::string::npos && takes_value &&
        (k + 1 == rest.size() || looks_like_an_option(rest[k + 1]))) {
      std::cerr << "amoba: " << name << " needs a value, as in " << usages.at(name)
                << " (amoba --help lists the options)\n";
      return false;
    }
  }
  return true;
}

}  // namespace

// Compares only the part before '=', so a value does not add to the distance. On a tie the option
// that comes first in `options` wins: "--sc" begins both "--scale" and "--script" and gives
// "--scale", which is registered earlier. With no options at all the result is empty.
std::string nearest_option(const std::string& word, const std::vector<std::string>& options,
                           const std::vector<std::pair<std::string, std::string>>& short_forms) {
  const std::string name = word.substr(0, word.find('='));
  // "--h" is most likely "-h" typed with one dash too many.
  for (const auto& [short_form, long_form] : short_forms) {
    // The short form brings its own dash, so "-" + "-h" is "--h". Without this step the rule for
    // beginnings below would answer "--headless", which is registered before "--help".
    if (name == "-" + short_form) return long_form;
  }
  std::string best;
  std::size_t best_distance = 0;
  for (const std::string& o : options) {
    // A word that is the start of an option is nearest to it.
    const std::size_t d = o.rfind(name, 0) == 0 ? 0 : edit_distance(name, o);
    // An empty `best` means that no option has been looked at yet, so the first one is taken at
    // any distance.
    if (best.empty() || d < best_distance) {
      best = o;
      best_distance = d;
    }
  }
  return best;
}

// Text for --help only; nothing is looked up or opened here.
const char* settings_file_hint() {
  return "$XDG_CONFIG_HOME/amoba/settings.conf (~/.config/amoba/settings.conf)";
}

// An empty result means that the run goes on with `out`; a number is the exit code to end with,
// kOk after --help or --version and kUsage after a mistake. The options are bound directly to the
// fields of `out`, so a field not named on the command line keeps the value it came with, and
// after kUsage `out` may be partly filled.
std::optional<int> parse_options(const std::vector<std::string>& args, Options& out) {
  CLI::App cli{"Four in a row against the computer.", "amoba"};
  // Has to come before "-h,--help" is added below, since CLI11 refuses a name that is already
  // registered.
  cli.set_help_flag();  // --help is the program's own, below
  std::vector<HelpEntry> help;
  std::vector<std::string> names;
  std::map<std::string, std::string> usages;  // "--scale" -> "--scale N"
  // Registers an option's help line; its name is the first word of `usage`.
  auto describe = [&](CLI::Option* o, Group g, const std::string& usage, const std::string& text,
                      const std::string& given = "") {
    o->description(text);
    help.push_back({g, usage, text, given});
    // For "-h,--help" CLI11's get_name gives the long form, so the lists hold "--help", with the
    // dashes that nearest_option and values_given_well expect.
    names.push_back(o->get_name());
    usages[o->get_name()] = usage;
    // Handing the option back lets the caller keep it for the tables of pairs and of player
    // options further down.
    return o;
  };
  bool asked_help = false;
  bool asked_version = false;

  // The last argument of `describe` is only shown in --help. The default itself is whatever the
  // bound variable holds before parsing, so the two have to be kept in step by hand.
  auto* controls = describe(cli.add_option("--controls", out.controls)->check(either("classic", "comfort")),
                            Group::play, "--controls classic|comfort",
                            "classic: the game as it always was. comfort: the marker stands over the column "
                            "under the pointer and a click drops there, the arrows and 1-7 move it, Enter, "
                            "space and down drop, a key typed ahead or a held button is not taken twice, Esc "
                            "on an end screen or the description goes back to the menu, u or Backspace takes "
                            "a move back and r or Shift+Backspace puts it back, and the screens say so.",
                            "(default: classic)");
  describe(cli.add_flag("--speak", out.speak), Group::play, "--speak",
           "Say what happens (each screen, drop, marker move and result) through the speech server "
           "(speech-dispatcher), in the game's language; a window run only.");
  describe(cli.add_option("--pieces", out.pieces)->check(either("plain", "marked")), Group::play,
           "--pieces plain|marked",
           "plain: the game's own pieces. marked: a ring on yours and a cross on the computer's, so that "
           "they differ by more than their colour.",
           "(default: plain)");
  // Built from the texts themselves, so a language added there appears in --help without a change
  // here.
  std::string languages;
  for (const texts::Language l : texts::languages()) {
    const texts::Texts& t = texts::of(l);
    languages += (languages.empty() ? "" : ", ") + std::string(t.code) + " (" + std::string(t.name) + ")";
  }
  auto* language =
      describe(cli.add_option("--lang", out.language)->check([](const std::string& v) {
        return texts::language_by_code(v)
                   ? std::string()
                   : "unknown language " + quoted(v) + " (" + texts::language_codes() + ")";
      }),
               Group::play, "--lang CODE", "The language of the game's texts: " + languages + ".",
               "(default: " + std::string(texts::of(texts::kDefaultLanguage).code) + ", the game's own)");
  auto* players = describe(cli.add_option("--players", out.players)->check(number_from(1, 2)), Group::play,
                           "--players 1|2",
                           "2: two people on one screen, red and yellow in turn with the same keys, mouse or "
                           "pad; the screens name whose turn it is and who won.",
                           "(default: 1, against the computer)");
  // The check asks the opponent's code for the names, but the usage line and the description spell
  // them out, so a new level has to be added to those as well.
  auto* level =
      describe(cli.add_option("--level", out.level)->check([](const std::string& v) {
        return opponent::level_by_name(v)
                   ? std::string()
                   : "unknown level '" + v + "' (" + std::string(opponent::level_names()) + ")";
      }),
               Group::play, "--level easy|classic|strong|best",
               "The computer's play. classic: the game's own, one move ahead. easy: the classic play "
               "with a chance of a weaker column, never missing a win in one. strong: a search several "
               "moves deep. best: perfect play wherever the position is solved within its budget, strong "
               "before.",
               "(default: classic)");
  auto* fullscreen =
      describe(cli.add_flag("--fullscreen", out.window.fullscreen), Group::play, "--fullscreen",
               "Start in desktop fullscreen (Alt+Enter switches).", "(default: a window)");
  // 0 means what it means in the settings file: the size the window had when it last closed.
  auto* scale = describe(cli.add_option("--scale", out.window.scale)->check(number_from(0, 16)), Group::play,
                         "--scale N",
                         "A window N times 320 x 240 (320 x 200 with --no-aspect), N from 1 to 16; at most "
                         "what fits the desktop. 0: the size the window had when it last closed, else the "
                         "largest that fits.",
                         "(default: 0, or the settings file's)");
  // The flag says the opposite of the field it sets, so it is kept here and turned round after
  // parsing.
  bool no_aspect = false;
  auto* aspect = describe(cli.add_flag("--no-aspect", no_aspect), Group::play, "--no-aspect",
                          "Square pixels instead of the screen's 4:3 shape.");
  // Held as a word because the field is an enum; it is converted at the end, as `speaker` is.
  std::string filter = "sharp";
  auto* filter_option =
      describe(cli.add_option("--filter", filter)->check(either("nearest", "sharp")), Group::play,
               "--filter nearest|sharp",
               "sharp: scaled by whole multiples, then one smooth step; nearest: blocky all the way.",
               "(default: sharp)");
  auto* volume =
      describe(cli.add_option("--volume", out.sound.volume)->check(number_from(0, 100)), Group::play,
               "--volume 0..100", "Loudness in even steps of 0.3 dB: 100 full, 50 is -15 dB, 0 silent.",
               "(default: " + std::to_string(backends::common::kDefaultVolume) + ")");
  auto* mute = describe(cli.add_flag("--mute", out.sound.mute), Group::play, "--mute", "No sound.");
  std::string speaker = "filtered";
  auto* speaker_option =
      describe(cli.add_option("--speaker", speaker)->check(either("filtered", "raw")), Group::play,
               "--speaker filtered|raw",
               "filtered: sounds like a small PC speaker; raw: the bare square wave.", "(default: filtered)");
  describe(cli.add_option("--data", out.data_dir)->check(a_directory()), Group::play, "--data DIR",
           "Where the data files are.", "(default: searched for; see the manual page)");

  describe(cli.add_option("--record", out.record), Group::record, "--record FILE",
           "Write the session to FILE as it goes, as a script that --headless --script replays.");
  // Only added here; `describe` enters it in the help and the lists further down, with the other
  // options of its group.
  auto* headless_flag = cli.add_flag("--headless", out.headless);
  auto* replay = describe(cli.add_option("--replay", out.replay), Group::record, "--replay FILE|LINK",
                          "Show a recorded session (a file, a link to it or a file that holds one) in the "
                          "window at its own pace; a key ends it.");
  auto* share = describe(cli.add_option("--share", out.share), Group::record, "--share FILE|LINK",
                         "Print a link to the page that replays the recorded session in FILE (or a link, "
                         "pointed at --site).");
  // Looks only at the form of the address; nothing is contacted.
  auto* site = describe(cli.add_option("--site", out.site)->check([](const std::string& v) {
    const bool web = v.starts_with("http://") || v.starts_with("https://");
    if (!web || v.find_first_of(" \t\r\n#") != std::string::npos) {
      return quoted(v) + " is no address of the page (http:// or https://, without spaces or '#')";
    }
    return std::string();
  }),
                        Group::record, "--site URL", "The page's address in the link that --share prints.",
                        "(default: " + std::string(session::kDefaultSite) + ", where make serve serves it)");
  auto* trace = describe(cli.add_option("--trace", out.trace), Group::record, "--trace FILE",
                         "Write what happens as JSON lines to FILE.");
  auto* announce = describe(cli.add_flag("--announce", out.announce), Group::record, "--announce",
                            "The trace also says what is said of the game as it goes, as \"say\" lines.");
  describe(cli.add_option("--wav", out.sound.wav_path), Group::record, "--wav FILE",
           "Also write what the speaker plays to a WAV file.");

  describe(headless_flag, Group::headless, "--headless",
           "Run without a window, on virtual time, with input from a script.");
  auto* script = describe(cli.add_option("--script", out.script), Group::headless, "--script FILE|LINK",
                          "The script of timed input events (see docs/headless.md), or a link to a recorded "
                          "game.");
  // Parses into a throwaway value just to judge the word; the start time itself is set after all
  // checks.
  auto* clock = describe(cli.add_option("--clock", out.clock)->check([](const std::string& v) {
    platform::TimeOfDay t;
    return session::parse_clock(v, t) ? std::string() : quoted(v) + " is no time of day HH:MM:SS.cc";
  }),
                         Group::headless, "--clock HH:MM:SS.cc", "The time of day when the run starts.",
                         "(default: 00:00:00.00)");
  auto* snap_dir = describe(cli.add_option("--snap-dir", out.snap_dir)->check(a_directory()), Group::headless,
                            "--snap-dir DIR", "Where the script's snapshots are written.",
                            "(default: the current directory)");
  auto* overwrite = describe(cli.add_flag("--overwrite", out.overwrite), Group::headless, "--overwrite",
                             "Let the script's snapshots replace pictures that are there before the run "
                             "(without it such a run is refused). A link's recording writes no snapshots.");
  describe(cli.add_flag("--tally", out.tally), Group::other, "--tally",
           "Print the tally of games against the computer kept by the window ($XDG_DATA_HOME/amoba/"
           "tally.txt): wins, draws and losses, the streak of wins, the last ten results.");
  // Parsing only notes the wish. The text is printed afterwards, so a bad value or a mistyped
  // option beside --help is still an error.
  describe(cli.add_flag("-h,--help", asked_help), Group::other, "--help, -h", "This text.");
  describe(cli.add_flag("--version", asked_version), Group::other, "--version", "The program's version.");
  const std::vector<std::pair<std::string, std::string>> short_forms = {{"-h", "--help"}};

  // Options that make sense only with another, and options that do not go together.
  const std::pair<CLI::Option*, CLI::Option*> needs[] = {
      {script, headless_flag},    {clock, headless_flag}, {snap_dir, headless_flag},
      {overwrite, headless_flag}, {announce, trace},      {site, share}};
  const std::pair<CLI::Option*, CLI::Option*> excludes[] = {
      {replay, headless_flag}, {share, headless_flag}, {share, replay}};

  // The game reads only whether its first argument is "m" (the palette loader does that itself); every
  // other word is no concern of the game's, so a word that is none of the port's options is passed over.
  // A word that looks like one of them (it starts with "--") is a mistyped one, and an error.
  cli.allow_extras();

  // Drops the program's name; the test keeps begin() + 1 from going past the end of an empty list.
  std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
  // Only in first place: in "amoba --mute m" the word stays and is later reported as ignored.
  if (!rest.empty() && rest.front() == "m") rest.erase(rest.begin());
  // Must run before the list is reversed, because it finds an option's value in the word after it.
  if (!values_given_well(cli, rest, usages)) return host::exit_code::kUsage;
  std::reverse(rest.begin(), rest.end());  // the parser takes the arguments last first
  try {
    cli.parse(rest);
    std::vector<std::string> ignored;
    for (const std::string& word : cli.remaining()) {
      // Only a word with two dashes and something behind them is an error. Others, such as "x" or
      // an unknown "-x", are collected and merely reported.
      if (word.size() > 2 && word.rfind("--", 0) == 0) {
        throw CLI::ParseError(quoted(word) + " is no option; the nearest is " +
                                  nearest_option(word, names, short_forms) + " (amoba --help lists them)",
                              CLI::ExitCodes::ExtrasError);
      }
      ignored.push_back(word);
    }
    // Comes before the checks of pairs, so "--help --script FILE" shows the help although
    // --headless is lacking. If --version is given too, --help wins.
    if (asked_help) {
      std::cout << help_text(help);
      host::flush_standard_output();  // a write that fails is the program's error (launch.h)
      return host::exit_code::kOk;
    }
    if (asked_version) {
      std::cout << "amoba " << AMOBA_VERSION << "\n";
      host::flush_standard_output();
      return host::exit_code::kOk;
    }
    // count() tells how often an option was on the command line, so a default never sets off these
    // rules: "--script FILE" alone is refused, while the default clock is not.
    for (const auto& [option, other] : needs) {
      if (option->count() > 0 && other->count() == 0) {
        throw CLI::ValidationError(option->get_name() + " goes only with " + other->get_name());
      }
    }
    for (const auto& [option, other] : excludes) {
      if (option->count() > 0 && other->count() > 0) {
        throw CLI::ValidationError(option->get_name() + " and " + other->get_name() + " do not go together");
      }
    }
    // A notice on standard error and no failure: the run goes on.
    if (!ignored.empty()) {
      std::cerr << "amoba: ignored:";
      for (const auto& word : ignored) std::cerr << " " << quoted(word);
      std::cerr << " (only a first argument \"m\" means something to the game: grey)\n";
    }
    if (out.headless && out.script.empty()) {
      throw CLI::ValidationError("--headless needs --script FILE");
    }
  } catch (const CLI::ParseError& e) {
    // CLI11's own errors and those thrown above all end here. The message for an unknown option
    // already points to --help, and its ExtrasError code keeps the hint from being added a second
    // time.
    std::cerr << "amoba: " << host::printable(e.what())
              << (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::ExtrasError)
                      ? "\n"
                      : " (amoba --help lists the options)\n");
    return host::exit_code::kUsage;
  }
  // A clock given by the user has passed the same parser in the check of --clock, so the result is
  // not looked at.
  session::parse_clock(out.clock, out.start);
  // The value alone cannot tell a default from the same value typed out, as with "--controls
  // classic", so the count is recorded.
  out.clock_given = clock->count() > 0;
  out.controls_given = controls->count() > 0;
  out.window.aspect = !no_aspect;
  // The check let through just two words, so whatever is not "nearest" is "sharp"; the speaker is
  // handled in the same way.
  out.window.filter =
      filter == "nearest" ? backends::common::Filter::nearest : backends::common::Filter::sharp;
  out.sound.model =
      speaker == "raw" ? backends::common::SpeakerModel::raw : backends::common::SpeakerModel::filtered;
  // Pairs a setting's name with its option; the two can differ, as "aspect" and --no-aspect do.
  // The order of this table is the order in `out.given`: "--no-aspect --level best" gives "level",
  // then "aspect".
  const std::pair<const char*, CLI::Option*> player_options[] = {
      {"controls", controls},      {"language", language}, {"level", level},
      {"fullscreen", fullscreen},  {"scale", scale},       {"aspect", aspect},
      {"filter", filter_option},   {"volume", volume},     {"mute", mute},
      {"speaker", speaker_option}, {"players", players}};
  for (const auto& [name, option] : player_options) {
    // Lists what was typed and not what it was set to, so that an option can win over the settings
    // file even when it repeats the default.
    if (option->count() > 0) out.given.emplace_back(name);
  }
  return std::nullopt;
}

}  // namespace app

/*
 * Turns the text of a script into settings and a list of events, and turns keys and times back
 * into the words such a text uses. The text comes whole or from a file in blocks, and both ways
 * feed one ScriptBuilder a line at a time. It has a LineParser split the line into words and check
 * them, and carries the line number, the time reached and the settings already seen from one line
 * to the next. The lines must therefore come in file order, with the builder's result taken last.
 * The first mistake ends the reading with a ScriptError, so a half-read script is never returned.
 */
#include "session/script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <regex>
#include <vector>

#include "host/files.h"
#include "host/utf8.h"
#include "platform/cp437.h"
#include "platform/scan_codes.h"

namespace session {
namespace {

// Virtual times beyond this many milliseconds (about 31 years) are refused.
constexpr std::int64_t kMaxMs = 1'000'000'000'000;
// A script longer than this is refused (a million events take about 20 MiB).
constexpr std::size_t kMaxScriptBytes = std::size_t{256} << 20;
// No line may be longer than this: the longest event with its comment fits many times over, and a longer
// line is refused as soon as it is this long, however long it goes on.
constexpr std::size_t kMaxLineBytes = 4096;

// The table of these is searched in both directions: by name in key_by_name and by key in
// name_of_key. The first match wins, so the order of entries matters if two share a character or a
// scan code.
struct NamedKey {
  std::string_view name;
  platform::KeyStroke key;
};

// Keys with a character give it; keys without one give 0 and their scan code.
constexpr std::array<NamedKey, 28> kNamedKeys = {{
    {"esc", platform::kEscKey},
    {"space", platform::kSpaceKey},
    {"enter", platform::kEnterKey},
    {"backspace", platform::kBackspaceKey},
    {"shift+backspace", platform::kShiftBackspaceKey},
    {"tab", platform::kTabKey},
    {"up", platform::key_without_character(platform::kScanUp)},
    {"down", platform::key_without_character(platform::kScanDown)},
    {"left", platform::key_without_character(platform::kScanLeft)},
    {"right", platform::key_without_character(platform::kScanRight)},
    {"home", platform::key_without_character(platform::kScanHome)},
    {"end", platform::key_without_character(platform::kScanEnd)},
    {"pgup", platform::key_without_character(platform::kScanPageUp)},
    {"pgdn", platform::key_without_character(platform::kScanPageDown)},
    {"ins", platform::key_without_character(platform::kScanInsert)},
    {"del", platform::key_without_character(platform::kScanDelete)},
    {"f1", platform::key_without_character(platform::kScanF1)},
    {"f2", platform::key_without_character(platform::kScanF1 + 1)},
    {"f3", platform::key_without_character(platform::kScanF1 + 2)},
    {"f4", platform::key_without_character(platform::kScanF1 + 3)},
    {"f5", platform::key_without_character(platform::kScanF1 + 4)},
    {"f6", platform::key_without_character(platform::kScanF1 + 5)},
    {"f7", platform::key_without_character(platform::kScanF1 + 6)},
    {"f8", platform::key_without_character(platform::kScanF1 + 7)},
    {"f9", platform::key_without_character(platform::kScanF1 + 8)},
    {"f10", platform::key_without_character(platform::kScanF1 + 9)},
    {"f11", platform::key_without_character(platform::kScanF11)},
    {"f12", platform::key_without_character(platform::kScanF12)},
}};

// Changes only the ASCII letters, whatever the locale, so the bytes of a longer UTF-8 character
// pass through as they are.
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  return out;
}

// One Unicode character encoded in UTF-8, and nothing else.
std::optional<char32_t> single_character(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::size_t i = 0;
  const std::optional<char32_t> c = host::utf8_decode(s, i);
  // The decoding has moved i past the character, so anything left over means that the text is
  // longer than one character.
  if (!c || i != s.size()) return std::nullopt;
  return c;
}

// One line split at blanks, with its words counted from 0: in an event, "at" is word 0, the time
// word 1, the kind word 2 and the arguments start at word 3. The words are views into the line and
// the file name is a reference, so both must outlive the parser.
class LineParser {
 public:
  LineParser(std::string_view line, const std::string& file, int number) : file_(file), number_(number) {
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      // Blanks at the end of the line would otherwise add an empty word, and strip_comment looks
      // at the first character of each word.
      if (i >= line.size()) break;
      const std::size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
      words_.push_back(line.substr(start, i - start));
    }
  }

  // Never returns, so a caller may end on it without giving a value, as button_by_name does.
  [[noreturn]] void fail(const std::string& message) const { throw ScriptError(file_, number_, message); }

  // The words up to the first comment; the key of a "key" event may be a lone '#'.
  void strip_comment() {
    for (std::size_t k = 0; k < words_.size(); ++k) {
      // Only a lone '#' in the key's place is kept: "at 5 key # # note" keeps the first '#' and
      // drops the rest, while "at 5 key #x" loses its key and is refused later for the missing
      // argument.
      const bool key_argument = k == 3 && words_[2] == "key" && words_[3] == "#";
      if (words_[k].front() == '#' && !key_argument) {
        words_.resize(k);
        return;
      }
    }
  }

  bool empty() const { return words_.empty(); }
  std::size_t size() const { return words_.size(); }
  // Does not check k; the caller first makes sure that the word is there, with empty() or
  // expect_argument().
  std::string_view word(std::size_t k) const { return words_[k]; }

  // Reads word k as a whole number from 0 to max, both included; a missing word, a sign, a stray
  // character or an overflow ends in fail().
  std::int64_t number(std::size_t k, const char* what, std::int64_t max) const {
    if (k >= words_.size()) fail(std::string("missing ") + what);
    const std::string_view w = words_[k];
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // from_chars would accept a leading minus sign, so the digits are checked separately.
    const bool digits =
        !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || ec != std::errc() || end != w.data() + w.size() || v > max) {
      fail(std::string(what) + " must be a whole number from 0 to " + std::to_string(max) + ", not '" +
           std::string(w) + "'");
    }
    return v;
  }

  // Milliseconds with up to three decimals, in microseconds, and the call after '@' where `with_call`.
  std::int64_t time(std::size_t k, const char* what, int* call = nullptr) const {
    if (k >= words_.size()) fail(std::string("missing ") + what);
    std::string_view w = words_[k];
    // Without `call` the '@' stays in the word and fails the digit check below, so a time that may
    // carry no call number, such as the target of a skip, refuses one.
    if (const std::size_t at = w.find('@'); at != std::string_view::npos && call != nullptr) {
      const std::string_view n = w.substr(at + 1);
      int v = 0;
      const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), v);
      // The first character is tested because from_chars would take "-1" as a number.
      if (n.empty() || n.front() < '0' || n.front() > '9' || ec != std::errc() ||
          end != n.data() + n.size() || v > 1'000'000) {
        fail("the call after '@' must be a whole number from 0 to 1000000, not '" + std::string(n) + "'");
      }
      *call = v;
      w = w.substr(0, at);
    }
    const std::size_t dot = w.find('.');
    // When there is no dot, the length npos takes the whole word.
    const std::string_view whole = w.substr(0, dot);
    const std::string_view part = dot == std::string_view::npos ? std::string_view() : w.substr(dot + 1);
    const auto digits = [](std::string_view d) {
      return !d.empty() && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    std::int64_t ms = 0;
    const auto [end, ec] = std::from_chars(whole.data(), whole.data() + whole.size(), ms);
    const bool fraction = dot != std::string_view::npos;
    // At the limit itself no decimals are allowed, not even ".0", so the result never exceeds
    // kMaxMs * 1000 microseconds, which fits easily in 64 bits.
    if (!digits(whole) || (fraction && (!digits(part) || part.size() > 3)) || ec != std::errc() ||
        end != whole.data() + whole.size() || ms > kMaxMs || (fraction && ms == kMaxMs)) {
      fail(std::string(what) + " must be a whole number from 0 to " + std::to_string(kMaxMs) + ", not '" +
           std::string(w) + "' (it may have up to three decimals)");
    }
    std::int64_t us = 0;
    // Missing decimals count as zeros: for "1500.25" the value goes 2, 25, 250, and the result is
    // 1500250 microseconds.
    for (std::size_t i = 0; i < 3; ++i) us = us * 10 + (i < part.size() ? part[i] - '0' : 0);
    return ms * 1000 + us;
  }

  // `count` is how many words the line may have, so words_[count] is the first one too many.
  void expect_end(std::size_t count) const {
    if (words_.size() > count) {
      fail("unexpected '" + std::string(words_[count]) + "' after the event (a comment starts with '#')");
    }
  }

  // An optional last word "finger" at `k` (the pointer is a finger on a touch screen), then the end.
  bool finger(std::size_t k) const {
    // For "at 5 press left finger" k is 4, and the line must then end after 5 words. Any other
    // word at k is left for expect_end to refuse by name.
    const bool given = words_.size() > k && words_[k] == "finger";
    expect_end(given ? k + 1 : k);
    return given;
  }

  void expect_argument(std::size_t k, const char* what) const {
    if (k >= words_.size()) fail(std::string("missing ") + what);
  }

 private:
  std::vector<std::string_view> words_;
  const std::string& file_;
  int number_;
};

// Capitals are accepted in the button's name, while the error shows it as it was written.
platform::MouseButton button_by_name(const LineParser& p, std::string_view name) {
  const std::string n = lower(name);
  if (n == "left") return platform::MouseButton::left;
  if (n == "right") return platform::MouseButton::right;
  if (n == "middle") return platform::MouseButton::middle;
  p.fail("unknown button '" + std::string(name) + "' (left, right or middle)");
}

// With no slash and no leading dot allowed, the name stays a single plain file name and cannot be
// "..".
bool valid_snap_name(std::string_view name) {
  if (name.empty() || name.size() > 100 || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
  });
}

}  // namespace

std::string ScriptError::where(const std::string& file, int line) {
  if (file.empty()) return {};
  std::string out = file;
  if (line > 0) {
    out += ':';
    out += std::to_string(line);
  }
  out += ": ";
  return out;
}

// A single character is taken first and keeps its case, so 'a' and 'A' are different keys; longer
// names are compared in lower case.
std::optional<platform::KeyStroke> key_by_name(std::string_view name) {
  if (const auto c = single_character(name)) {
    // The range leaves out the space, which separates words and so has to be written "space".
    if (*c >= 0x21 && *c < 0x7F) {
      const auto ch = static_cast<std::uint8_t>(*c);
      return platform::KeyStroke{ch, platform::scan_of_character(ch)};
    }
    if (*c >= 0x80) {
      // Characters outside ASCII get their CP437 code and scan code 0. One that maps to a code
      // below 0x80 is refused, so it cannot pass for an ASCII or control key.
      if (const auto b = platform::cp437_from_unicode(*c); b && *b >= 0x80) return platform::KeyStroke{*b, 0};
    }
    return std::nullopt;
  }
  const std::string n = lower(name);
  for (const auto& k : kNamedKeys) {
    if (k.name == n) return k.key;
  }
  // Exactly one letter after "alt+": "Alt+X" has become "alt+x" here and gives character 0 with
  // the scan code of x.
  if (n.size() == 5 && n.starts_with("alt+") && n[4] >= 'a' && n[4] <= 'z') {
    return platform::key_without_character(platform::scan_of_letter(n[4]));
  }
  return std::nullopt;
}

// A key without a character is found by its scan code, any other by its character alone, so the
// scan code of a key with a character is not kept in its name.
std::optional<std::string> name_of_key(platform::KeyStroke key) {
  if (key.ch == 0) {
    for (const auto& k : kNamedKeys) {
      if (k.key.ch == 0 && k.key.scan == key.scan) return std::string(k.name);
    }
    for (char c = 'a'; c <= 'z'; ++c) {
      if (platform::scan_of_letter(c) == key.scan) return std::string("alt+") + c;
    }
    return std::nullopt;
  }
  // The table comes before the plain characters, so keys such as space and enter get their words
  // rather than a character the line splitting would lose.
  for (const auto& k : kNamedKeys) {
    if (k.key.ch == key.ch) return std::string(k.name);
  }
  if (key.ch >= 0x21 && key.ch < 0x7F) return std::string(1, static_cast<char>(key.ch));
  if (key.ch >= 0x80) {
    std::string out;
    host::utf8_append(out, platform::cp437_to_unicode(key.ch));
    // The name is given only if reading it back yields the same code; otherwise a recording would
    // play another key than the one pressed.
    if (key_by_name(out) == platform::KeyStroke{key.ch, 0}) return out;
  }
  // Codes below 0x21 and 0x7F end here when the table has no word for them.
  return std::nullopt;
}

std::string format_time(platform::Micros t, int call) {
  std::string out = std::to_string(t / 1000);
  if (const platform::Micros us = t % 1000; us != 0) {
    std::string part = std::to_string(us);
    // Leading zeros are restored before trailing ones are cut: 1500250 gives "250" and then
    // "1500.25", while 1000005 gives "5", "005" and then "1000.005". The cutting stops by itself,
    // since us is not 0.
    part.insert(0, 3 - part.size(), '0');
    while (part.back() == '0') part.pop_back();
    out += '.';
    out += part;
  }
  // Call 0 is left out, because a time without '@' is read as call 0.
  if (call > 0) out += "@" + std::to_string(call);
  return out;
}

std::string format_clock(const platform::TimeOfDay& t) {
  char text[16];
  // Writes exactly two digits, so 7 becomes "07"; a hundreds digit would be dropped.
  const auto two = [](char* at, int v) {
    at[0] = static_cast<char>('0' + v / 10 % 10);
    at[1] = static_cast<char>('0' + v % 10);
  };
  two(text, t.hours);
  text[2] = ':';
  two(text + 3, t.minutes);
  text[5] = ':';
  two(text + 6, t.seconds);
  text[8] = '.';
  two(text + 9, t.hundredths);
  // The buffer has no terminating zero, so the length is given: 8 characters for the time, a dot
  // and 2 for the hundredths.
  return std::string(text, 11);
}

bool parse_clock(const std::string& text, platform::TimeOfDay& out) {
  // The whole text must match, so the numbers have exactly two digits and stoi cannot fail on
  // them. The hundredths need no range check, since 00 to 99 are all valid.
  static const std::regex form(R"(([0-9]{2}):([0-9]{2}):([0-9]{2})(\.([0-9]{2}))?)");
  std::smatch m;
  if (!std::regex_match(text, m, form)) return false;
  platform::TimeOfDay t{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]),
                        m[5].matched ? std::stoi(m[5]) : 0};
  // `out` is left untouched when the time is refused.
  if (t.hours > 23 || t.minutes > 59 || t.seconds > 59) return false;
  out = t;
  return true;
}

std::vector<ScriptEvent> parse_script(std::string_view text, const std::string& file) {
  // Only the events are kept; the script's settings are checked and then dropped.
  return read_script(text, file).events.to_vector();
}

namespace {

// Builds a script a line at a time.
class ScriptBuilder {
 public:
  // Keeps a reference to the file name, which must outlive the builder.
  explicit ScriptBuilder(const std::string& file) : file_(file) {}

  // A setting's line (clock, grey, controls, lang, players, level), line `number` of the script.
  void setting(const LineParser& p, std::string_view first, int number) {
    const EventList& events = script_.events;
    Script& script = script_;
    if (!events.empty()) p.fail("the setting '" + std::string(first) + "' must come before the first event");
    // A setting given twice is a mistake whichever of the two was meant.
    int& seen = first == "clock"      ? clock_line_
                : first == "grey"     ? grey_line_
                : first == "controls" ? script.settings.controls_line
                : first == "players"  ? players_line_
                : first == "level"    ? script.settings.level_line
                                      : script.settings.language_line;
    // `seen` refers to the line number kept for this setting. Lines are counted from 1, so 0 can
    // mean that it has not been given.
    if (seen != 0) {
      p.fail("the setting '" + std::string(first) + "' a second time (first on line " + std::to_string(seen) +
             ")");
    }
    seen = number;
    if (first == "grey") {
      p.expect_end(1);
      script.settings.grey = true;
    } else if (first == "clock") {
      p.expect_argument(1, "the time of day after 'clock' (HH:MM:SS.cc)");
      platform::TimeOfDay t;
      if (!parse_clock(std::string(p.word(1)), t)) {
        p.fail("'" + std::string(p.word(1)) + "' is no time of day HH:MM:SS.cc");
      }
      p.expect_end(2);
      script.settings.clock = t;
    } else if (first == "controls") {
      p.expect_argument(1, "the controls' name after 'controls'");
      p.expect_end(2);
      // The name is taken as written; as with the level and the language, whether it exists is not
      // checked here, and its line number is kept for a later message.
      script.settings.controls = std::string(p.word(1));
    } else if (first == "players") {
      p.expect_argument(1, "the number of players after 'players' (1 or 2)");
      const std::string_view n = p.word(1);
      // Compared as text, so "01" or "+1" is refused.
      if (n != "1" && n != "2") p.fail("'" + std::string(n) + "' is no number of players (1 or 2)");
      p.expect_end(2);
      script.settings.players = n == "1" ? 1 : 2;
    } else if (first == "level") {
      p.expect_argument(1, "the level's name after 'level'");
      p.expect_end(2);
      script.settings.level = std::string(p.word(1));
    } else {
      p.expect_argument(1, "the language's code after 'lang'");
      p.expect_end(2);
      script.settings.language = std::string(p.word(1));
    }
  }

  // The next line, without its newline.
  void line(std::string_view line) {
    // Counted before anything is skipped, so empty lines and comments count too and messages give
    // the line as an editor shows it.
    ++number_;
    const std::string& file = file_;
    const int number = number_;
    EventList& events = script_.events;
    std::int64_t& last_us = last_us_;
    int& last_call = last_call_;
    // Accepts files with Windows line ends; without this the '\r' would stick to the last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('\0') != std::string_view::npos) throw ScriptError(file, number, "a NUL byte in the line");

    // The words point into `line` only during this call and the event copies what it keeps, so the
    // caller may reuse its buffer afterwards.
    LineParser p(line, file, number);
    p.strip_comment();
    if (p.empty()) return;
    const std::string_view first = p.word(0);
    if (first == "clock" || first == "grey" || first == "controls" || first == "lang" || first == "players" ||
        first == "level") {
      setting(p, first, number);
      return;
    }
    if (first != "at") p.fail("an event begins with 'at MS', not '" + std::string(first) + "'");
    int call = 0;
    const std::int64_t us = p.time(1, "the time MS", &call);
    // Time and call are compared as a pair: after "at 5@2", another "at 5@2" or "at 6" is
    // accepted, but "at 5@1" and "at 5" are refused.
    if (us < last_us || (us == last_us && call < last_call)) {
      p.fail("time " + format_time(us, call) + " is earlier than the event before it (" +
             format_time(last_us, last_call) + "); events must come in time order");
    }
    last_us = us;
    last_call = call;
    p.expect_argument(2, "the event after the time (key, mouse, press, release, snap, quit or skip)");

    ScriptEvent ev;
    ev.at = us;
    ev.call = call;
    const std::string_view kind = p.word(2);
    if (kind == "key") {
      p.expect_argument(3, "the key after 'key'");
      const auto key = key_by_name(p.word(3));
      if (!key) {
        p.fail("unknown key '" + std::string(p.word(3)) +
               "' (one character, or esc, space, enter, backspace, tab, up, down, left, right, home, end, "
               "pgup, pgdn, ins, del, f1..f12, alt+LETTER)");
      }
      p.expect_end(4);
      ev.input.kind = platform::InputEvent::Kind::key;
      ev.input.key = *key;
    } else if (kind == "mouse") {
      ev.input.kind = platform::InputEvent::Kind::mouse_move;
      ev.input.x = static_cast<int>(p.number(3, "the mouse's X", platform::MouseDriver::kMaxX));
      ev.input.y = static_cast<int>(p.number(4, "the mouse's Y", platform::MouseDriver::kMaxY));
      ev.input.finger = p.finger(5);
    } else if (kind == "press" || kind == "release") {
      p.expect_argument(3, "the button (left, right or middle)");
      ev.input.kind =
          kind == "press" ? platform::InputEvent::Kind::button_down : platform::InputEvent::Kind::button_up;
      ev.input.button = button_by_name(p, p.word(3));
      ev.input.finger = p.finger(4);
    } else if (kind == "snap") {
      p.expect_argument(3, "the picture's name after 'snap'");
      if (!valid_snap_name(p.word(3))) {
        p.fail("bad picture name '" + std::string(p.word(3)) +
               "' (letters, digits, '_', '-' and '.', not starting with '.', at most 100 characters)");
      }
      p.expect_end(4);
      ev.kind = ScriptEvent::Kind::snap;
      ev.name = std::string(p.word(3));
    } else if (kind == "quit") {
      p.expect_end(3);
      ev.input.kind = platform::InputEvent::Kind::quit;
    } else if (kind == "skip") {
      ev.kind = ScriptEvent::Kind::skip;
      ev.to = p.time(3, "the time the clock skips to");
      // A skip to the same time is allowed; only going back is refused.
      if (ev.to < us) p.fail("the clock skips back, from " + format_time(us) + " to " + format_time(ev.to));
      p.expect_end(4);
      // The events after it come once the clock is there.
      last_us = ev.to;
      // Calls are counted anew at each time: after "at 100@3 skip 400", a plain "at 400" has call
      // 0 and would be refused if the 3 stayed.
      last_call = 0;
    } else {
      p.fail("unknown event '" + std::string(kind) + "' (key, mouse, press, release, snap, quit or skip)");
    }
    events.push_back(ev);
  }

  // Refuses a line that has grown longer than any valid line may be, before it has ended.
  void check_length(std::size_t bytes) const {
    if (bytes > kMaxLineBytes) {
      // The line being measured has not been counted yet, hence the + 1; the check has to come
      // before line() is called for it.
      throw ScriptError(file_, number_ + 1,
                        "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
    }
  }

  // Moves the script out, so this is the last call made on a builder.
  Script take() { return std::move(script_); }

 private:
  const std::string& file_;
  Script script_;
  std::int64_t last_us_ = 0;
  int last_call_ = 0;
  int number_ = 0;
  int clock_line_ = 0;  // the lines of the settings given so far (0: not given)
  int grey_line_ = 0;
  int players_line_ = 0;
};

}  // namespace

Script read_script(std::string_view text, const std::string& file) {
  ScriptBuilder builder(file);
  std::size_t pos = 0;
  // With "<=", a text that ends in a newline gives one more, empty line, which adds nothing.
  // Without a final newline, end is the text's size and pos goes one past it, which ends the loop.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    builder.check_length(end - pos);
    builder.line(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return builder.take();
}

std::vector<ScriptEvent> load_script(const std::string& path) {
  return read_script_file(path).events.to_vector();
}

Script read_script_file(const std::string& path) {
  // Opened as the data files are: a FIFO or a device is refused at once rather than waited on, and a
  // directory fails at its first read.
  const host::Opened opened = host::open_for_reading(path);
  if (opened.handle < 0)
    throw ScriptError(path, 0, "cannot open the script: " + host::error_text(opened.error));
  // Closes the file however the function is left, also when the builder throws on a bad line. It
  // is set up only after the handle has proved valid.
  struct Closer {
    int handle;
    ~Closer() { host::close_file(handle); }
  } closer{opened.handle};
  // Read a block at a time and parsed a line at a time: what the reading costs is the block and the line
  // being read, and the events are packed as they come.
  ScriptBuilder builder(path);
  std::string partial;  // the start of a line that the block did not end
  std::vector<std::uint8_t> block(65536);
  std::size_t total = 0;
  for (;;) {
    const host::Read r = host::read_up_to(opened.handle, block);
    if (r.error != 0) throw ScriptError(path, 0, "cannot read the script: " + host::error_text(r.error));
    total += r.bytes;
    // Checked before the block is parsed, so nothing beyond the limit reaches the builder.
    if (total > kMaxScriptBytes) {
      throw ScriptError(path, 0,
                        "the script is longer than " + std::to_string(kMaxScriptBytes >> 20) + " MiB");
    }
    const std::string_view text(reinterpret_cast<const char*>(block.data()), r.bytes);
    std::size_t pos = 0;
    for (;;) {
      const std::size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) break;
      const std::string_view piece = text.substr(pos, end - pos);
      // The line may have begun in an earlier block, so both parts count towards its length.
      builder.check_length(partial.size() + piece.size());
      // A line that lies wholly in this block is parsed in place; only one that crosses a block's
      // end is copied together first.
      if (partial.empty()) {
        builder.line(piece);
      } else {
        partial.append(piece);
        builder.line(partial);
        partial.clear();
      }
      pos = end + 1;
    }
    partial.append(text.substr(pos));
    // Stops an endless line at the first block that takes it over the limit, so `partial` never
    // grows by more than one block beyond it.
    builder.check_length(partial.size());
    // A block that is not full marks the end of the file. A file of exactly 65536 bytes takes a
    // second read, which gives 0 bytes and ends the loop.
    if (r.bytes < block.size()) break;
  }
  // The last line when the file does not end in a newline; otherwise it is empty and adds nothing.
  builder.line(partial);
  return builder.take();
}

std::string read_script_text(const std::string& path, std::size_t max_bytes) {
  // Opened as the data files are: a FIFO or a device is refused at once rather than waited on, and a
  // directory fails at its first read.
  const host::Opened opened = host::open_for_reading(path);
  if (opened.handle < 0)
    throw ScriptError(path, 0, "cannot open the script: " + host::error_text(opened.error));
  std::string text;
  std::vector<std::uint8_t> block(65536);
  for (;;) {
    const host::Read r = host::read_up_to(opened.handle, block);
    text.append(reinterpret_cast<const char*>(block.data()), r.bytes);
    if (r.error != 0) {
      host::close_file(opened.handle);
      throw ScriptError(path, 0, "cannot read the script: " + host::error_text(r.error));
    }
    // The limit is tested only between blocks and the text is not cut: with max_bytes 100000 a
    // long file gives 131072 bytes. A result longer than max_bytes thus tells the caller that the
    // file exceeds the limit.
    if (text.size() > max_bytes || r.bytes < block.size()) break;
  }
  host::close_file(opened.handle);
  return text;
}

}  // namespace session

/*
 * Turns the text of a script into a list of timed events, or throws a ScriptError that names the
 * file and line. load_script() reads the whole file and hands it to parse_script(), which cuts it
 * into lines and builds a LineParser for each. The parser splits the line into words and checks
 * numbers and missing or extra words, while key_by_name() and the other helpers check what the
 * words mean. The first error ends the parse, so a caller gets all the events or none.
 */
#include "platform/headless/script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <vector>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/scan_codes.h"
#include "platform/utf8.h"

namespace platform::headless {
namespace {

// Virtual times beyond this many milliseconds (about 31 years) are refused.
constexpr std::int64_t kMaxMs = 1'000'000'000'000;
// A script longer than this is refused before it is parsed (a million events take about 20 MiB).
constexpr std::size_t kMaxScriptBytes = std::size_t{256} << 20;

struct NamedKey {
  std::string_view name;
  KeyStroke key;
};

// Keys with a character give it; keys without one give 0 and their scan code.
constexpr std::array<NamedKey, 27> kNamedKeys = {{
    {"esc", scan::kEscKey},
    {"space", scan::kSpaceKey},
    {"enter", scan::kEnterKey},
    {"backspace", scan::kBackspaceKey},
    {"tab", scan::kTabKey},
    {"up", scan::no_character(scan::kUp)},
    {"down", scan::no_character(scan::kDown)},
    {"left", scan::no_character(scan::kLeft)},
    {"right", scan::no_character(scan::kRight)},
    {"home", scan::no_character(scan::kHome)},
    {"end", scan::no_character(scan::kEnd)},
    {"pgup", scan::no_character(scan::kPageUp)},
    {"pgdn", scan::no_character(scan::kPageDown)},
    {"ins", scan::no_character(scan::kInsert)},
    {"del", scan::no_character(scan::kDelete)},
    {"f1", scan::no_character(scan::kF1)},
    {"f2", scan::no_character(scan::kF1 + 1)},
    {"f3", scan::no_character(scan::kF1 + 2)},
    {"f4", scan::no_character(scan::kF1 + 3)},
    {"f5", scan::no_character(scan::kF1 + 4)},
    {"f6", scan::no_character(scan::kF1 + 5)},
    {"f7", scan::no_character(scan::kF1 + 6)},
    {"f8", scan::no_character(scan::kF1 + 7)},
    {"f9", scan::no_character(scan::kF1 + 8)},
    {"f10", scan::no_character(scan::kF1 + 9)},
    {"f11", scan::no_character(scan::kF11)},
    {"f12", scan::no_character(scan::kF12)},
}};

// Changes only A to Z, so the result does not depend on the locale and the bytes of UTF-8
// characters stay as they are.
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
  const std::optional<char32_t> c = utf8::decode(s, i);
  // Bytes left over after the first character mean a longer word, such as "esc", which is then
  // looked up by name.
  if (!c || i != s.size()) return std::nullopt;
  return c;
}

// The words of one line, split at spaces and tabs. They are views into the line, and the file name
// is held by reference, so both must outlive the parser. A failed check throws through fail(), so
// code after a check can use the word it asked for.
class LineParser {
 public:
  LineParser(std::string_view line, const std::string& file, int number) : file_(file), number_(number) {
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      if (i >= line.size()) break;
      const std::size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
      words_.push_back(line.substr(start, i - start));
    }
  }

  [[noreturn]] void fail(const std::string& message) const { throw ScriptError(file_, number_, message); }

  // The words up to the first comment; the key of a "key" event may be a lone '#'.
  void strip_comment() {
    for (std::size_t k = 0; k < words_.size(); ++k) {
      // In "at 5 key # # note" word 3 is the key and word 4 starts the comment. Words 2 and 3
      // exist whenever k is 3, so the test of k must come first.
      const bool key_argument = k == 3 && words_[2] == "key" && words_[3] == "#";
      // front() needs a word that is not empty, and the constructor stores no other kind.
      if (words_[k].front() == '#' && !key_argument) {
        words_.resize(k);
        return;
      }
    }
  }

  bool empty() const { return words_.empty(); }
  std::size_t size() const { return words_.size(); }
  std::string_view word(std::size_t k) const { return words_[k]; }

  std::int64_t number(std::size_t k, const char* what, std::int64_t max) const {
    if (k >= words_.size()) fail(std::string("missing ") + what);
    const std::string_view w = words_[k];
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // from_chars alone would accept "-5" and would stop quietly at the x of "12x"; the digit test
    // refuses both. Digits too many for 64 bits are caught by ec.
    const bool digits =
        !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || ec != std::errc() || end != w.data() + w.size() || v > max) {
      fail(std::string(what) + " must be a whole number from 0 to " + std::to_string(max) + ", not '" +
           std::string(w) + "'");
    }
    return v;
  }

  // The count takes in "at" and the time: "at 10 mouse 320 100" has 5 words, and a sixth is an
  // error.
  void expect_end(std::size_t count) const {
    if (words_.size() > count) {
      fail("unexpected '" + std::string(words_[count]) + "' after the event (a comment starts with '#')");
    }
  }

  void expect_argument(std::size_t k, const char* what) const {
    if (k >= words_.size()) fail(std::string("missing ") + what);
  }

 private:
  std::vector<std::string_view> words_;
  const std::string& file_;
  int number_;
};

MouseButton button_by_name(const LineParser& p, std::string_view name) {
  const std::string n = lower(name);
  if (n == "left") return MouseButton::left;
  if (n == "right") return MouseButton::right;
  if (n == "middle") return MouseButton::middle;
  p.fail("unknown button '" + std::string(name) + "' (left, right or middle)");
}

// The name becomes part of a file name. Slashes are not in the set and a leading dot is refused,
// so it can name neither another directory nor a hidden file.
bool valid_snap_name(std::string_view name) {
  if (name.empty() || name.size() > 100 || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
  });
}

}  // namespace

std::string ScriptError::where(const std::string& file, int line) {
  std::string out = file;
  if (line > 0) {
    out += ':';
    out += std::to_string(line);
  }
  out += ": ";
  return out;
}

std::optional<KeyStroke> key_by_name(std::string_view name) {
  // A single character is settled here and not looked up by name, so its case counts: "A" and "a"
  // are different keys, while "ESC" and "esc" are the same.
  if (const auto c = single_character(name)) {
    // The range starts after the space, which cannot be a word of its own and has the name "space"
    // instead.
    if (*c >= 0x21 && *c < 0x7F) {
      const auto ch = static_cast<std::uint8_t>(*c);
      return KeyStroke{ch, scan::of_character(ch)};
    }
    if (*c >= 0x80) {
      // For example "é" becomes byte 0x82 with scan code 0. A result below 0x80 is refused, so
      // that a character outside ASCII does not turn into an ASCII key.
      if (const auto b = cp437::from_unicode(*c); b && *b >= 0x80) return KeyStroke{*b, 0};
    }
    return std::nullopt;
  }
  const std::string n = lower(name);
  for (const auto& k : kNamedKeys) {
    if (k.name == n) return k.key;
  }
  // The name is already in lower case, so "Alt+X" works too: it gives character 0 and the scan
  // code of X.
  if (n.size() == 5 && n.starts_with("alt+") && n[4] >= 'a' && n[4] <= 'z') {
    return scan::no_character(scan::of_letter(n[4]));
  }
  return std::nullopt;
}

std::vector<ScriptEvent> parse_script(std::string_view text, const std::string& file) {
  std::vector<ScriptEvent> events;
  std::int64_t last_ms = 0;
  int number = 0;
  std::size_t pos = 0;
  // The test is <= so that the text after the last newline is handled even when it is empty, which
  // adds no event. The last pass sets pos to size + 1 and so ends the loop.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before blank and comment lines are skipped, so that error messages give the line as
    // an editor shows it.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('\0') != std::string_view::npos) throw ScriptError(file, number, "a NUL byte in the line");

    LineParser p(line, file, number);
    p.strip_comment();
    if (p.empty()) continue;
    if (p.word(0) != "at") p.fail("an event begins with 'at MS', not '" + std::string(p.word(0)) + "'");
    const std::int64_t ms = p.number(1, "the time MS", kMaxMs);
    // Equal times are allowed, and such events keep their order in the file.
    if (ms < last_ms) {
      p.fail("time " + std::to_string(ms) + " is earlier than the event before it (" +
             std::to_string(last_ms) + "); events must come in time order");
    }
    last_ms = ms;
    p.expect_argument(2, "the event after the time (key, mouse, press, release, snap or quit)");

    ScriptEvent ev;
    // Milliseconds become microseconds: "at 250" gives 250000. The limit kMaxMs keeps the product
    // at 10^15 or less, well inside 64 bits.
    ev.at = ms * 1000;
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
      ev.input.kind = InputEvent::Kind::key;
      ev.input.key = *key;
    } else if (kind == "mouse") {
      ev.input.kind = InputEvent::Kind::mouse_move;
      // number() reports a missing word itself, so no expect_argument() is needed before it.
      ev.input.x = static_cast<int>(p.number(3, "the mouse's X", MouseDriver::kMaxX));
      ev.input.y = static_cast<int>(p.number(4, "the mouse's Y", MouseDriver::kMaxY));
      p.expect_end(5);
    } else if (kind == "press" || kind == "release") {
      p.expect_argument(3, "the button (left, right or middle)");
      ev.input.kind = kind == "press" ? InputEvent::Kind::button_down : InputEvent::Kind::button_up;
      ev.input.button = button_by_name(p, p.word(3));
      p.expect_end(4);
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
      ev.input.kind = InputEvent::Kind::quit;
    } else {
      p.fail("unknown event '" + std::string(kind) + "' (key, mouse, press, release, snap or quit)");
    }
    events.push_back(std::move(ev));
  }
  return events;
}

std::vector<ScriptEvent> load_script(const std::string& path) {
  // Opened as the data files are: a FIFO or a device is refused at once rather than waited on, and a
  // directory fails at its first read.
  const files::Opened opened = files::open_for_reading(path);
  if (opened.handle < 0)
    throw ScriptError(path, 0, "cannot open the script: " + files::error_text(opened.error));
  std::string text;
  std::vector<std::uint8_t> block(65536);
  for (;;) {
    const files::Read r = files::read_up_to(opened.handle, block);
    text.append(reinterpret_cast<const char*>(block.data()), r.bytes);
    if (r.error != 0) {
      // The handle is a plain number that nothing closes by itself, so each way out of the loop
      // must close it.
      files::close(opened.handle);
      throw ScriptError(path, 0, "cannot read the script: " + files::error_text(r.error));
    }
    // Checked after each block, so the text outgrows the limit by one block at most before the
    // script is refused.
    if (text.size() > kMaxScriptBytes) {
      files::close(opened.handle);
      throw ScriptError(path, 0,
                        "the script is longer than " + std::to_string(kMaxScriptBytes >> 20) + " MiB");
    }
    // A block that is not full marks the end. A file of exactly 65536 bytes takes a second read,
    // which brings nothing.
    if (r.bytes < block.size()) break;
  }
  files::close(opened.handle);
  return parse_script(text, path);
}

}  // namespace platform::headless

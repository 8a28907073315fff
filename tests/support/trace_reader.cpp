/*
 * Parses the small part of JSON that a trace uses, with no whitespace between tokens. Reader moves
 * a cursor over one line, parse_trace_line sorts each key and value into the fields of a
 * TraceEvent, and parse_trace splits a whole text into lines. A malformed line gives nothing,
 * which parse_trace turns into a test failure.
 */
#include "support/trace_reader.h"

#include <gtest/gtest.h>

namespace flow_test {
namespace {

// A cursor over text it does not own, so the text must outlive it. eat() advances only on a match,
// which lets callers use it to test for optional characters.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}
  bool eat(char c) {
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool at_end() const { return i_ == s_.size(); }
  char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }

  std::optional<std::string> string() {
    if (!eat('"')) return std::nullopt;
    std::string out;
    while (i_ < s_.size() && s_[i_] != '"') {
      char c = s_[i_++];
      if (c == '\\') {
        if (i_ >= s_.size()) return std::nullopt;
        const char e = s_[i_++];
        if (e == 'u') {
          if (i_ + 4 > s_.size()) return std::nullopt;
          const unsigned v = static_cast<unsigned>(std::stoul(std::string(s_.substr(i_, 4)), nullptr, 16));
          i_ += 4;
          out += static_cast<char>(v);  // the trace escapes only control characters this way
          continue;
        }
        // After any other escape the character itself is kept, as for \" and \\.
        c = e;
      }
      out += c;
    }
    if (!eat('"')) return std::nullopt;
    return out;
  }

  // Reads whole numbers only. From 12.5 it takes 12 and leaves the point, on which the caller's
  // next check for a comma or bracket fails.
  std::optional<std::int64_t> number() {
    const std::size_t start = i_;
    if (peek() == '-') ++i_;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    if (i_ == start) return std::nullopt;
    return std::stoll(std::string(s_.substr(start, i_ - start)));
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace

// For {"t":5,"ev":"key","xy":[1,2]} this gives t = 5, ev = "key" and arrays["xy"] = {1, 2}. A
// repeated key keeps its last value.
std::optional<TraceEvent> parse_trace_line(std::string_view line) {
  Reader r(line);
  TraceEvent e;
  e.line = std::string(line);
  if (!r.eat('{')) return std::nullopt;
  bool first = true;
  while (!r.eat('}')) {
    // A comma is required before every pair but the first; after a trailing comma the missing key
    // makes string() fail.
    if (!first && !r.eat(',')) return std::nullopt;
    first = false;
    auto key = r.string();
    if (!key || !r.eat(':')) return std::nullopt;
    if (r.peek() == '"') {
      auto v = r.string();
      if (!v) return std::nullopt;
      if (*key == "ev") {
        e.ev = *v;
      } else {
        e.strings[*key] = *v;
      }
    } else if (r.eat('[')) {
      std::vector<int> values;
      while (!r.eat(']')) {
        if (!values.empty() && !r.eat(',')) return std::nullopt;
        auto v = r.number();
        if (!v) return std::nullopt;
        values.push_back(static_cast<int>(*v));
      }
      e.arrays[*key] = values;
    } else {
      auto v = r.number();
      if (!v) return std::nullopt;
      if (*key == "t") {
        e.t = *v;
      } else {
        e.numbers[*key] = *v;
      }
    }
  }
  // Text after the closing brace is refused, and so is an object without a non-empty "ev".
  if (!r.at_end() || e.ev.empty()) return std::nullopt;
  return e;
}

std::vector<TraceEvent> parse_trace(std::string_view text) {
  std::vector<TraceEvent> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    // The last line may lack its newline. A final newline adds no empty line, because pos then
    // equals the size and the loop ends.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    auto e = parse_trace_line(line);
    if (!e) {
      ADD_FAILURE() << "not a trace line: " << line;
      continue;
    }
    out.push_back(std::move(*e));
  }
  return out;
}

}  // namespace flow_test

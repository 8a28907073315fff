// Reading the JSON Lines of a trace back: flat objects of numbers, strings and arrays of numbers.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace flow_test {

struct TraceEvent {
  std::int64_t t = 0;
  std::string ev;
  std::map<std::string, std::int64_t> numbers;
  std::map<std::string, std::string> strings;  // UTF-8
  std::map<std::string, std::vector<int>> arrays;
  std::string line;  // the line as written

  std::int64_t num(const std::string& k) const {
    auto it = numbers.find(k);
    return it == numbers.end() ? -1 : it->second;
  }
  std::string str(const std::string& k) const {
    auto it = strings.find(k);
    return it == strings.end() ? std::string() : it->second;
  }
};

// One line; nothing when it is not a flat JSON object with "t" and "ev".
std::optional<TraceEvent> parse_trace_line(std::string_view line);

// Every line of a trace; a line that does not parse is a test failure.
std::vector<TraceEvent> parse_trace(std::string_view text);

}  // namespace flow_test

// A record of what happened in a run, one JSON object a line: {"t": ms, "ev": name, ...fields}. What the
// game records; the writer of the lines is platform/trace_writer.h.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/types.h"

namespace platform {

struct TraceField {
  using Value = std::variant<std::int64_t, std::string, std::vector<int>>;
  std::string_view name;
  Value value;

  TraceField(std::string_view n, int v) : name(n), value(std::int64_t{v}) {}
  TraceField(std::string_view n, std::int64_t v) : name(n), value(v) {}
  TraceField(std::string_view n, std::uint32_t v) : name(n), value(std::int64_t{v}) {}
  TraceField(std::string_view n, std::string v) : name(n), value(std::move(v)) {}
  TraceField(std::string_view n, const char* v) : name(n), value(std::string(v)) {}
  TraceField(std::string_view n, std::vector<int> v) : name(n), value(std::move(v)) {}
};

// Text as a JSON string literal; bytes above 127 are taken as code page 437.
std::string json_string(std::string_view cp437_text);

// Records an event at the machine's current time if a trace is attached; does nothing otherwise.
void trace(std::string_view ev, std::initializer_list<TraceField> fields = {});

// A screen of the game begins: the machine's backend hears of it, whether or not a trace is attached (the
// trace has the screen's own event beside it).
void scene(Scene s);

}  // namespace platform

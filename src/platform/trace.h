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

// Text that is UTF-8 already (the table of texts' own), where a trace field's text is otherwise code page
// 437.
struct Utf8Text {
  std::string text;
};

struct TraceField {
  using Value = std::variant<std::int64_t, std::string, std::vector<int>, Utf8Text>;
  std::string_view name;
  Value value;

  TraceField(std::string_view n, int v) : name(n), value(std::int64_t{v}) {}
  TraceField(std::string_view n, std::int64_t v) : name(n), value(v) {}
  TraceField(std::string_view n, std::uint32_t v) : name(n), value(std::int64_t{v}) {}
  TraceField(std::string_view n, std::string v) : name(n), value(std::move(v)) {}
  TraceField(std::string_view n, const char* v) : name(n), value(std::string(v)) {}
  TraceField(std::string_view n, std::vector<int> v) : name(n), value(std::move(v)) {}
  TraceField(std::string_view n, Utf8Text v) : name(n), value(std::move(v)) {}
};

// Text as a JSON string literal; bytes above 127 are taken as code page 437.
std::string json_string(std::string_view cp437_text);
// UTF-8 text as a JSON string literal.
std::string json_utf8_string(std::string_view utf8_text);

// Records an event at the machine's current time if a trace is attached; does nothing otherwise.
void trace(std::string_view ev, std::initializer_list<TraceField> fields = {});

// A screen of the game begins: the machine's backend hears of it, whether or not a trace is attached (the
// trace has the screen's own event beside it).
void scene(Scene s);

// Something is said of the game (UTF-8, whole sentences in the run's language): the machine's backend hears
// of it (a page's live region, the window's speech), and a trace that keeps announcements records it as a
// `say` event.
void say(std::string_view utf8_text);

// The board as the player sees it changed (a drop, a new board, the marker's move): the machine's backend
// hears of it. Nothing is traced.
void board(const BoardView& view);

}  // namespace platform

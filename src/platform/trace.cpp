/*
 * Turns game events into JSON lines and passes scenes, speech and board changes to the backend.
 * The free functions look up the machine on each call and skip whichever of trace and backend is
 * absent, so they can be called with neither. Text goes through one escaping routine, code page
 * 437 being converted to UTF-8 first.
 */
#include "platform/trace.h"

#include <cstdio>
#include <ostream>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/trace_writer.h"

namespace platform {

std::string json_string(std::string_view cp437_text) {
  return json_utf8_string(platform::cp437_to_utf8(cp437_text));
}

std::string json_utf8_string(std::string_view utf8) {
  std::string out = "\"";
  for (char ch : utf8) {
    // Unsigned, because where char is signed a UTF-8 byte above 127 would be negative and fall
    // into the control-character branch.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  out += '"';
  return out;
}

void Trace::event(Micros t, std::string_view ev, std::initializer_list<TraceField> fields) {
  // Whole milliseconds, the rest cut off: 1999 microseconds give 1.
  std::string line = "{\"t\":" + std::to_string(t / 1000) + ",\"ev\":" + json_string(ev);
  for (const auto& f : fields) {
    line += ',';
    line += json_string(f.name);
    line += ':';
    if (const auto* i = std::get_if<std::int64_t>(&f.value)) {
      line += std::to_string(*i);
    } else if (const auto* s = std::get_if<std::string>(&f.value)) {
      line += json_string(*s);
    } else if (const auto* u = std::get_if<Utf8Text>(&f.value)) {
      line += json_utf8_string(u->text);
    } else {
      line += '[';
      const auto& v = std::get<std::vector<int>>(f.value);
      for (std::size_t k = 0; k < v.size(); ++k) {
        if (k != 0) line += ',';
        line += std::to_string(v[k]);
      }
      line += ']';
    }
  }
  line += "}\n";
  *out_ << line;
  out_->flush();
}

void trace(std::string_view ev, std::initializer_list<TraceField> fields) {
  Machine& m = machine();
  if (m.trace != nullptr) m.trace->event(m.now(), ev, fields);
}

void scene(Scene s) {
  Machine& m = machine();
  if (m.has_backend()) m.backend().scene(s);
}

void say(std::string_view utf8_text) {
  Machine& m = machine();
  // The text is wrapped as Utf8Text because a plain string would be taken as code page 437,
  // garbling everything beyond ASCII.
  if (m.trace != nullptr && m.trace->announcements)
    m.trace->event(m.now(), "say", {{"text", Utf8Text{std::string(utf8_text)}}});
  if (m.has_backend()) m.backend().say(utf8_text);
}

void board(const BoardView& view) {
  Machine& m = machine();
  if (m.has_backend()) m.backend().board(view);
}

}  // namespace platform

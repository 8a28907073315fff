// Reading the Hershey outlines in the text form of the .jhf files: one record per glyph, a 5-character
// number, a 3-character count of coordinate pairs, then the pairs as letters ('R' is 0); the first pair
// holds the left and right edges, " R" lifts the pen. Records may run over several lines.
#pragma once

#include <string>
#include <vector>

#include "platform/font_file.h"

namespace tools {

struct HersheyGlyph {
  int left = 0;
  int right = 0;
  std::vector<platform::Stroke> strokes;  // in the file's units: y down, the capitals' top at -12
};

// The glyphs of a .jhf text in file order; throws std::runtime_error naming the record at fault.
std::vector<HersheyGlyph> parse_jhf(const std::string& text, const std::string& name);

// Reads and parses a .jhf file; throws std::runtime_error when it cannot be read or parsed.
std::vector<HersheyGlyph> read_jhf(const std::string& path);

}  // namespace tools

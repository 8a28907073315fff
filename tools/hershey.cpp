/*
 * Turns the text of a .jhf file into glyphs whose strokes are lists of points. read_jhf loads the
 * whole file and passes it to parse_jhf, with the path as the name that errors carry. parse_jhf
 * drops the line ends, then walks the records with one offset, each pair count telling where the
 * next record begins. A malformed record throws, so no partial list comes back.
 */
#include "hershey.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tools {
namespace {

constexpr std::size_t kNumberWidth = 5;
constexpr std::size_t kCountWidth = 3;

// With 'R' as the origin, 'M' gives -5 and 'W' gives 5.
int coordinate(char c) {
  return c - 'R';
}

}  // namespace

std::vector<HersheyGlyph> parse_jhf(const std::string& text, const std::string& name) {
  // Line ends carry no meaning inside a record: a long record simply goes on on the next line.
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    if (c != '\n' && c != '\r') s.push_back(c);
  }
  std::vector<HersheyGlyph> glyphs;
  std::size_t at = 0;
  while (at < s.size()) {
    const std::string where = name + ": glyph record " + std::to_string(glyphs.size() + 1);
    if (s.size() - at < kNumberWidth + kCountWidth) throw std::runtime_error(where + " is cut short");
    int pairs = 0;
    for (std::size_t i = 0; i < kCountWidth; ++i) {
      const char c = s[at + kNumberWidth + i];
      if (c == ' ') continue;
      if (c < '0' || c > '9') throw std::runtime_error(where + " has no pair count");
      pairs = pairs * 10 + (c - '0');
    }
    // The count includes the edge pair, so a count of 1 is a valid glyph without strokes.
    if (pairs < 1) throw std::runtime_error(where + " has no edge pair");
    at += kNumberWidth + kCountWidth;
    const std::size_t bytes = 2 * static_cast<std::size_t>(pairs);
    if (s.size() - at < bytes)
      throw std::runtime_error(where + " ends before its " + std::to_string(pairs) + " pairs");
    HersheyGlyph g;
    g.left = coordinate(s[at]);
    g.right = coordinate(s[at + 1]);
    bool pen_up = true;
    for (std::size_t i = 2; i < bytes; i += 2) {
      const char cx = s[at + i];
      const char cy = s[at + i + 1];
      // Tested before the range check, which both characters would pass: taken as a point, the
      // lift would become (-50, 0).
      if (cx == ' ' && cy == 'R') {
        pen_up = true;
        continue;
      }
      if (cx < ' ' || cx > '~' || cy < ' ' || cy > '~')
        throw std::runtime_error(where + " holds a byte that is no coordinate");
      // A stroke is added only when a point follows a lift, so repeated or trailing lifts leave no
      // empty strokes.
      if (pen_up) g.strokes.emplace_back();
      g.strokes.back().push_back(platform::FontPoint{coordinate(cx), coordinate(cy)});
      pen_up = false;
    }
    at += bytes;
    glyphs.push_back(std::move(g));
  }
  return glyphs;
}

std::vector<HersheyGlyph> read_jhf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error(path + ": cannot be opened (the Debian package hershey-fonts-data has it)");
  std::ostringstream text;
  text << in.rdbuf();
  return parse_jhf(text.str(), path);
}

}  // namespace tools

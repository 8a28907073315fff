// Writes the format of the links that carry a recording (src/session/link.h) as a module of the page's:
// web/link_format.js, from which web/share.js reads and writes the same links as the program. The same
// command always writes the same bytes. Usage: amoba_linkformat OUTPUT.js   (make data writes
// web/link_format.js)
#include <cstddef>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "session/link.h"

namespace {

// One constant of the format as the module exports it.
std::string constant(std::string_view name, std::size_t value) {
  return "export const " + std::string(name) + " = " + std::to_string(value) + ";\n";
}

std::string link_format() {
  std::string out =
      "// Made by amoba_linkformat from the links' format (src/session/link.h) with `make data`: do not "
      "edit.\n";
  out += "// The fragment's parameter that carries the recording, and the format's version word.\n";
  out += "export const link_parameter = '" + std::string(session::kLinkParameter) + "';\n";
  out += constant("link_version", session::kLinkVersion);
  out +=
      "// The header's fields, big-endian: where each begins, where the version word ends, and the header's\n"
      "// length, after which the packed text comes.\n";
  out += constant("version_at", session::kLinkVersionAt);
  out += constant("packed_length_at", session::kLinkPackedLengthAt);
  out += constant("text_length_at", session::kLinkTextLengthAt);
  out += constant("crc_at", session::kLinkCrcAt);
  out += constant("version_end", session::kLinkVersionEnd);
  out += constant("header_bytes", session::kLinkHeaderBytes);
  out +=
      "// The largest recording a link carries (bytes), and the longest fragment of any version "
      "(characters).\n";
  out += constant("max_recording", session::kMaxLinkRecordingBytes);
  out += constant("max_fragment", session::kMaxLinkFragmentChars);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: amoba_linkformat OUTPUT.js\n";
    return 64;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << link_format();
  out.close();
  if (!out) {
    std::cerr << "amoba_linkformat: " << argv[1] << ": cannot be written\n";
    return 1;
  }
  return 0;
}

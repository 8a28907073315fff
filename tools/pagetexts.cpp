// Writes the page's share of the table of texts (src/texts) as a script the page loads before its own:
// `self.amoba_texts`, each language's words for the page (texts::page_words: its name, its window title,
// its farewell line and the page's own words), and the default language. The browser tests read the same
// file. The same command always writes the same bytes. Usage: amoba_pagetexts OUTPUT.js   (make data writes
// web/texts.js)
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "texts/texts.h"

namespace {

// A JSON string: the UTF-8 as it is, quotes, backslashes and control characters escaped.
std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      const char* hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[(c >> 4) & 15];
      out += hex[c & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string page_texts() {
  std::string out =
      "// Made by amoba_pagetexts from the table of texts (src/texts/texts.cpp) with `make data`: do not "
      "edit.\n"
      "// The page's words in each language, its title and the program's farewell line.\n"
      "self.amoba_texts = {\n";
  out += "  \"default\": " + quoted(texts::of(texts::kDefaultLanguage).code) + ",\n";
  out += "  \"languages\": {\n";
  const auto languages = texts::languages();
  for (std::size_t i = 0; i < languages.size(); ++i) {
    const texts::Texts& t = texts::of(languages[i]);
    const std::vector<texts::PageWord> fields = texts::page_words(t);
    out += "    " + quoted(t.code) + ": {\n";
    for (std::size_t k = 0; k < fields.size(); ++k) {
      out += "      " + quoted(fields[k].name) + ": " + quoted(fields[k].text) +
             (k + 1 < fields.size() ? ",\n" : "\n");
    }
    out += i + 1 < languages.size() ? "    },\n" : "    }\n";
  }
  out += "  }\n};\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: amoba_pagetexts OUTPUT.js\n";
    return 64;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << page_texts();
  out.close();
  if (!out) {
    std::cerr << "amoba_pagetexts: " << argv[1] << ": cannot be written\n";
    return 1;
  }
  return 0;
}

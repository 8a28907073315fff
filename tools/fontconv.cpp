// Converts a Hershey .jhf file into one of the game's stroked font files.
// Usage: amoba_fontconv triplex|small INPUT.jhf OUTPUT.fnt
#include <exception>
#include <fstream>
#include <iostream>
#include <string>

#include "font_build.h"
#include "platform/font_file.h"

// Returns 64 for a wrong command line, 1 when reading, building or writing fails, and 0 once the
// font is written.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: amoba_fontconv triplex|small INPUT.jhf OUTPUT.fnt\n";
    return 64;
  }
  const std::string kind = argv[1];
  tools::FontRecipe recipe;
  if (kind == "triplex") {
    recipe = tools::triplex_recipe();
  } else if (kind == "small") {
    recipe = tools::small_recipe();
  } else {
    std::cerr << "amoba_fontconv: unknown font \"" << kind << "\" (triplex or small)\n";
    return 64;
  }
  try {
    const auto font = tools::build_font(tools::read_jhf(argv[2]), recipe);
    const auto bytes = platform::encode_font(font);
    // Opened only after the font is built and encoded: opening empties an existing file, so a bad
    // input leaves the old output as it was.
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last buffered bytes, so the test after it catches a failed open, write
    // or flush alike.
    out.close();
    if (!out) {
      std::cerr << "amoba_fontconv: " << argv[3] << ": cannot be written\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "amoba_fontconv: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

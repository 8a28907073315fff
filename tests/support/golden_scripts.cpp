/*
 * Turns a string of columns into timed key lines, carrying the marker's column from move to move.
 */
#include "support/golden_scripts.h"

namespace flow_test {

std::string moves_script(const std::string& columns, bool then_quit) {
  std::string script;
  int marker = 1;
  for (std::size_t n = 0; n < columns.size(); ++n) {
    const int col = columns[n] - '0';
    const std::string at = "at " + std::to_string(move_time(static_cast<int>(n)));
    // From column 6 to 2 takes (2 - 6 + 7) % 7 = 3 presses, wrapping after 7.
    for (int k = 0; k < (col - marker + 7) % 7; ++k) script += at + " key +\n";
    script += at + " key space\n";
    marker = col;
  }
  if (then_quit) script += "at " + std::to_string(move_time(static_cast<int>(columns.size()))) + " key esc\n";
  return script;
}

}  // namespace flow_test

// Scripts of whole games from the columns the player drops into.
#pragma once

#include <string>

namespace flow_test {

// The player's n-th move (from 0) happens at this virtual time, well after the computer's move before it.
constexpr long long move_time(int n) {
  return 3000 + 2000LL * n;
}

// The keys of the player's moves into the given columns ('1'..'7'), each at its move_time: '+' presses from
// the column of the player's previous drop, then space. The marker of a run's first move is over column
// 1. With `then_quit`, an Esc after the last move leaves its end screen or the game and quits at the menu.
std::string moves_script(const std::string& columns, bool then_quit = false);

}  // namespace flow_test

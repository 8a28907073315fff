// Taking moves back and putting them back, in the controls that allow it: the game's move pairs as played,
// and those taken back, newest last.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/state.h"

namespace game {

struct Program;

// One move pair: the player's column and the computer's answer (0 when the answer took no cell).
struct MovePair {
  std::int16_t player = 0;
  std::int16_t computer = 0;
  friend bool operator==(const MovePair&, const MovePair&) = default;
};

struct MoveHistory {
  std::int16_t opening = 0;          // the column of the computer's first move, 0 when the player began
  std::vector<MovePair> played;      // the pairs on the board, oldest first
  std::vector<MovePair> taken_back;  // the pairs taken back, the next to put back last

  void start(std::int16_t computer_first) {
    opening = computer_first;
    played.clear();
    taken_back.clear();
  }
  // A pair played afresh: what was taken back can no longer be put back.
  void add(MovePair pair) {
    played.push_back(pair);
    taken_back.clear();
  }
};

// Takes the newest pair off the board: the computer's answer, then the player's piece, each cell drawn
// empty, the move number back by one. Returns the player's column, or 0 when no pair is on the board (the
// computer's first move stays: it is the start of the game). No random number is drawn.
std::int16_t take_back(Program& p);

// Drops the newest pair taken back again, as it was: the player's piece, the move number, the computer's
// answer in the same column. The answer is not chosen again, so no random number is drawn. Returns the
// player's column, or 0 when nothing was taken back.
std::int16_t put_back(Program& p);

}  // namespace game

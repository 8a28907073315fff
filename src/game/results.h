// What the program tells of each game against the computer that ends with a result, and what it may show of
// the results kept so far: the app keeps them (a tally in a file), the game only reports and shows.
#pragma once

#include <string>

namespace game {

enum class GameResult { player_won, computer_won, draw };

class ResultObserver {
 public:
  virtual ~ResultObserver() = default;
  // A game against the computer has ended with a result, before its end screen (a game left with Esc has
  // none).
  virtual void game_ended(GameResult result) = 0;
  // The results kept so far, as the end screen of the comfort controls shows them: the wins, draws and
  // losses at the level played and the current streak of wins; nothing when none are kept.
  struct Summary {
    int wins = 0;
    int draws = 0;
    int losses = 0;
    int streak = 0;
  };
  virtual bool summary(Summary& out) const = 0;
};

}  // namespace game

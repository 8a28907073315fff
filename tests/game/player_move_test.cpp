// The player's move on its own: keys, mouse motion and the button, over a scripted machine.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "game/player_move.h"
#include "host/exit.h"
#include "platform/machine.h"
#include "rules/board.h"
#include "rules/state.h"
#include "screen/mouse.h"
#include "session/script.h"

namespace {

using backends::headless::HeadlessBackend;

struct Outcome {
  // Stays 0 when Esc ends the move or the script stalls; real columns are 1 to 7.
  int dropped = 0;  // the column the player dropped into, 0 for none
  bool ki = false;
  bool stalled = false;
};

struct MoveSetup {
  // The defaults put the pointer and E1 both at 320, so a case that gives just a start column
  // begins with no motion pending. With 400 and 320 the move starts 80 units off and steps one
  // column before any scripted motion.
  MoveSetup(std::int16_t start = 1, int x = 320, std::int16_t e = 320, std::vector<int> full = {})
      : start_column(start), mouse_x(x), e1(e), full_columns(std::move(full)) {}
  std::int16_t start_column;  // JATLEPETT
  int mouse_x;                // the pointer before the move
  std::int16_t e1;            // E1 before the move
  std::vector<int> full_columns;
};

// Runs one move on a fresh machine and program, then works out the result from the state it
// leaves, not from a return value of the move.
Outcome play(const std::string& script, const MoveSetup& s = {}) {
  HeadlessBackend backend(session::InputScript(session::parse_script(script, "move")));
  platform::Machine machine(&backend);
  machine.mouse.move_to(s.mouse_x, 100);
  game::Program program;
  rules::GameState& g = program.state;
  static platform::Image piece(4 + 18 * 19, 10);
  static platform::Image empty(4 + 18 * 19, 3);
  // The first four bytes hold width and height less one, low byte first: 17 and 18 for the 18 by
  // 19 pixels that follow. The commas make the four assignments one statement, so the loop covers
  // them all.
  for (auto* img : {&piece, &empty}) (*img)[0] = 17, (*img)[1] = 0, (*img)[2] = 18, (*img)[3] = 0;
  g.P = g.N = &piece;
  g.M = &empty;
  rules::board_reset(g);
  // A topmost free row of 0 means the column is full. This has to come before the copy into
  // `before`, or a filled column would be taken for a drop.
  for (int c : s.full_columns) g.LEGFELSO[static_cast<std::size_t>(c)] = 0;
  g.JATLEPETT = s.start_column;
  program.mouse.E1 = s.e1;
  const auto before = g.LEGFELSO;
  Outcome out;
  // A script that runs out while the move still waits ends in a Stall. The program lives outside
  // the try block, so its state can still be read afterwards.
  try {
    game::JATLEP(program);
  } catch (const host::Stall&) {
    out.stalled = true;
  }
  out.ki = g.KI;
  // A drop changes the free row of its column, so the column that differs from the copy is the one
  // dropped into. Index 0 is unused.
  for (int c = 1; c <= 7; ++c) {
    if (g.LEGFELSO[static_cast<std::size_t>(c)] != before[static_cast<std::size_t>(c)]) out.dropped = c;
  }
  // A drop must also be recorded in JATLEPETT, which held the start column until then.
  if (out.dropped != 0) {
    EXPECT_EQ(g.JATLEPETT, out.dropped);
  }
  return out;
}

TEST(PlayerMove, KeysAndMouse) {
  struct Case {
    const char* name;
    std::string script;
    MoveSetup setup;
    int dropped;
    bool ki = false;
    bool stalled = false;
  };
  // Motion is measured against E1 and must exceed 20 units: from 320, 341 steps to column 2 but
  // 340 does nothing. The reference then moves on to 341, so 361 is again too little and 362 steps
  // to column 3.
  const std::vector<Case> cases = {
      {"space drops over the first column of a run", "at 0 key space", {}, 1},
      {"the marker starts over the last drop", "at 0 key space", {5}, 5},
      {"plus from 7 wraps to 1", "at 0 key +\nat 0 key space", {7}, 1},
      {"minus from 1 wraps to 7", "at 0 key -\nat 0 key space", {}, 7},
      {"seven pluses come round",
       "at 0 key +\nat 0 key +\nat 0 key +\nat 0 key +\nat 0 key +\nat 0 key +\n"
       "at 0 key +\nat 0 key space",
       {3},
       3},
      {"arrows do not move the marker",
       "at 0 key right\nat 0 key left\nat 0 key up\nat 0 key down\n"
       "at 0 key space",
       {4},
       4},
      {"letters and digits do nothing", "at 0 key j\nat 0 key 6\nat 0 key space", {2}, 2},
      {"Esc leaves without a drop", "at 0 key +\nat 0 key esc\nat 0 key space", {6}, 0, true},
      {"a full column refuses the drop",
       "at 0 key space\nat 10 key +\nat 10 key space",
       {1, 320, 320, {1}},
       2},
      {"a full column alone stalls", "at 0 key space", {1, 320, 320, {1}}, 0, false, true},
      {"21 units right move one column", "at 0 mouse 341 100\nat 10 key space", {}, 2},
      {"21 units left move one column", "at 0 mouse 299 100\nat 10 key space", {}, 7},
      {"exactly 20 units do nothing", "at 0 mouse 340 100\nat 10 key space", {}, 1},
      {"exactly -20 units do nothing", "at 0 mouse 300 100\nat 10 key space", {}, 1},
      {"a long motion moves one column", "at 0 mouse 639 100\nat 10 key space", {}, 2},
      {"each column needs 21 more units", "at 0 mouse 341 100\nat 10 mouse 362 100\nat 20 key space", {}, 3},
      {"20 more units after a move do nothing",
       "at 0 mouse 341 100\nat 10 mouse 361 100\nat 20 key space",
       {},
       2},
      {"motion before the move counts", "at 10 key space", {1, 400, 320}, 2},
      {"the left button drops at once", "at 0 press left", {4}, 4},
      {"left and right together do not drop", "at 0 press right\nat 0 press left", {}, 0, false, true},
      {"a key wins over a motion in the same step", "at 0 mouse 400 100\nat 0 key -\nat 10 key space", {}, 7},
      {"the button wins over a motion: drop where marked", "at 0 mouse 400 100\nat 0 press left", {3}, 3},
      {"the button held over a full column spins until it is released",
       "at 0 press left\nat 50 release left\nat 60 key +\nat 60 key space",
       {1, 320, 320, {1}},
       2},
      {"a click released before the poll is not seen",
       "at 0 press left\nat 0 release left\nat 10 key -\n"
       "at 10 key space",
       {},
       7},
  };
  for (const auto& c : cases) {
    const Outcome o = play(c.script, c.setup);
    EXPECT_EQ(o.dropped, c.dropped) << c.name;
    EXPECT_EQ(o.ki, c.ki) << c.name;
    EXPECT_EQ(o.stalled, c.stalled) << c.name;
  }
}

}  // namespace

/*
 * Checks a finished run against the expected exit code, output and trace lines by plain substring
 * search, and adds test failures instead of throwing.
 */
#include "support/facts.h"

#include <gtest/gtest.h>

namespace flow_test {
namespace {

// The trace without its many tone lines, to show in a failure.
std::string readable(const RunResult& run) {
  std::string out;
  for (const auto& e : run.events) {
    if (e.ev != "sound" && e.ev != "nosound") out += e.line + "\n";
  }
  return out;
}

}  // namespace

void expect_facts(const RunResult& run, const Facts& facts, const std::string& name) {
  EXPECT_EQ(run.code, facts.exit_code) << name;
  if (facts.out) {
    EXPECT_EQ(run.out, *facts.out) << name;
  }
  // `next` only moves forward, so each piece needs a line of its own after the one matched before;
  // one missing piece ends the check, counts included.
  std::size_t next = 0;
  for (const auto& piece : facts.in_order) {
    bool found = false;
    while (next < run.events.size()) {
      if (run.events[next++].line.find(piece) != std::string::npos) {
        found = true;
        break;
      }
    }
    if (!found) {
      ADD_FAILURE() << name << ": no line with " << piece << " in order; the trace:\n" << readable(run);
      return;
    }
  }
  for (const auto& [piece, n] : facts.counts) {
    int count = 0;
    // A line holding the piece twice still counts once.
    for (const auto& e : run.events) count += e.line.find(piece) != std::string::npos ? 1 : 0;
    EXPECT_EQ(count, n) << name << ": lines with " << piece;
  }
}

}  // namespace flow_test

// Facts a run's trace must show: lines in a given order, and how many lines of a kind there are.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/run_support.h"

namespace flow_test {

struct Facts {
  int exit_code = 0;
  std::optional<std::string> out;  // the whole standard output, when given
  // Each is a piece of one trace line, e.g. R"("ev":"menu","choice":"quit")"; found in this order.
  std::vector<std::string> in_order;
  // A piece of a line and the number of lines that hold it.
  std::vector<std::pair<std::string, int>> counts;
};

// Adds a test failure for every fact the run does not show; `name` says which run.
void expect_facts(const RunResult& run, const Facts& facts, const std::string& name);

}  // namespace flow_test

// Names of parameterised test cases from the case itself: each case carries a `name` of letters, digits and
// underscores, so that the test's name stays the same from build to build and says what the case is.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

}  // namespace testing_support

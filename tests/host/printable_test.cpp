// Words from outside shown on a terminal: control characters escaped, the rest as it is.
#include "host/printable.h"

#include <gtest/gtest.h>

#include <string>

#include "host/console.h"

namespace {

TEST(Printable, EscapesControlCharactersAndBrokenUtf8Only) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  };
  // Some literals are split because a hex escape takes every hex digit after it: unsplit, \x07
  // would swallow the b. The NUL case gives its length, as a plain C string would end at the NUL.
  const Case cases[] = {
      {"plain text", "at 5 key j", "at 5 key j"},
      {"UTF-8 letters", "K\xC3\xB6sz\xC3\xB6n\xC3\xB6m", "K\xC3\xB6sz\xC3\xB6n\xC3\xB6m"},
      {"an escape sequence", "\x1b[2J", "\\x1b[2J"},
      {"a bell and a newline",
       "a\x07"
       "b\nc",
       "a\\x07b\\x0ac"},
      {"DEL", "x\x7fy", "x\\x7fy"},
      {"a C1 control in UTF-8",
       "\xC2\x9B"
       "31m",
       "\\xc2\\x9b31m"},
      {"a stray continuation byte", "a\x80z", "a\\x80z"},
      {"a cut sequence at the end", "a\xC3", "a\\xc3"},
      {"NUL", std::string("a\0b", 3), "a\\x00b"},
  };
  for (const Case& c : cases) EXPECT_EQ(host::printable(c.text), c.shown) << c.name;
}

// Unlike printable, which turns a newline into \x0a, write_err leaves newlines alone so that
// messages of several lines stay readable; ESC and BEL are still escaped.
TEST(Printable, MessagesOnStandardErrorKeepTheirLinesAndEscapeTheRest) {
  testing::internal::CaptureStderr();
  host::write_err("cannot open /tmp/\x1b]0;x\x07/fokep.tom\nsecond line\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "cannot open /tmp/\\x1b]0;x\\x07/fokep.tom\nsecond line\n");
}

}  // namespace

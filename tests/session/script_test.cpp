// The script language of headless runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "session/script.h"

namespace {

using platform::InputEvent;
using platform::KeyStroke;
using platform::MouseButton;
using session::key_by_name;
using session::parse_script;
using session::ScriptError;
using session::ScriptEvent;

// Tests the script language from a single key's name up to the packed list of events. Text is read
// by parse_script or read_script, and files by load_script or read_script_file; a script that
// cannot be read ends in a ScriptError that begins with the source's name and, for a bad line, its
// number. The last tests build an EventList directly, unpack it with to_vector and compare each
// field, then weigh its bytes against the text it came from.
TEST(ScriptKeys, NamesGiveThePcCodes) {
  struct Case {
    const char* name;
    std::uint8_t ch;
    std::uint8_t scan;  // checked only for keys without a character
  };
  // Case does not matter in the names of special keys or after "alt+", but a single letter is
  // taken as it stands: j and J are different characters from the same scan code.
  const Case cases[] = {
      {"esc", 27, 1},
      {"ESC", 27, 1},
      {"enter", 13, 28},
      {"backspace", 8, 14},
      {"shift+backspace", 0, 14},
      {"tab", 9, 15},
      {"space", 32, 57},
      {"up", 0, 72},
      {"down", 0, 80},
      {"left", 0, 75},
      {"right", 0, 77},
      {"home", 0, 71},
      {"end", 0, 79},
      {"pgup", 0, 73},
      {"pgdn", 0, 81},
      {"ins", 0, 82},
      {"del", 0, 83},
      {"f1", 0, 59},
      {"f9", 0, 67},
      {"f10", 0, 68},
      {"F10", 0, 68},
      {"f11", 0, 133},
      {"f12", 0, 134},
      {"alt+q", 0, 16},
      {"alt+p", 0, 25},
      {"alt+a", 0, 30},
      {"alt+l", 0, 38},
      {"alt+z", 0, 44},
      {"alt+m", 0, 50},
      {"alt+J", 0, 36},
      {"j", 'j', 36},
      {"J", 'J', 36},
      {"+", '+', 13},
      {"-", '-', 12},
      {"#", '#', 0},
      {"7", '7', 8},
      {"ö", 0x94, 0},
      {"ô", 0x93, 0},
      {"á", 0xA0, 0},
  };
  for (const auto& c : cases) {
    const auto key = key_by_name(c.name);
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(key->ch, c.ch) << c.name;
    // A scan of 0 beside a character means that the table leaves it unchecked, as for "#". For a
    // key without a character the scan is all that identifies it, so it is always compared.
    if (c.ch == 0 || c.scan != 0) {
      EXPECT_EQ(key->scan, c.scan) << c.name;
    }
  }
  // Among these are a character that code page 437 lacks (€), a control byte, and the first half
  // of a two-byte UTF-8 character.
  for (const char* bad : {"", "f0", "f13", "alt+1", "alt+", "ctrl+a", "jj", "€", "\x01", "\xC3"}) {
    EXPECT_FALSE(key_by_name(bad).has_value()) << bad;
  }
}

TEST(Script, EveryKindOfEvent) {
  // The '#' has two meanings here: it starts a comment at the beginning of a line and after an
  // event, but directly after "key" it is the key itself. Tabs, leading spaces and a carriage
  // return before the newline must make no difference.
  const auto events = parse_script(
      "# a comment line\n"
      "\n"
      "at 0 key j   # trailing comment\n"
      "at 5 key #\n"
      "at 5 mouse 639 199\r\n"
      "  at 10 press left\n"
      "at 10 release middle\n"
      "at 12\tpress\tright\n"
      "at 20 snap menu-1.a\n"
      "at 30 quit\n",
      "s.txt");
  // Ten lines give eight events, as the comment and the empty line give none. ASSERT stops the
  // test here if the count is wrong, before the list is indexed.
  ASSERT_EQ(events.size(), 8u);
  EXPECT_EQ(events[0].at, 0);
  EXPECT_EQ(events[0].input.kind, InputEvent::Kind::key);
  EXPECT_EQ(events[0].input.key.ch, 'j');
  EXPECT_EQ(events[1].input.key.ch, '#');
  EXPECT_EQ(events[2].input.kind, InputEvent::Kind::mouse_move);
  EXPECT_EQ(events[2].input.x, 639);
  EXPECT_EQ(events[2].input.y, 199);
  EXPECT_EQ(events[2].at, 5000);  // virtual milliseconds in microseconds
  EXPECT_EQ(events[3].input.kind, InputEvent::Kind::button_down);
  EXPECT_EQ(events[3].input.button, MouseButton::left);
  EXPECT_EQ(events[4].input.kind, InputEvent::Kind::button_up);
  EXPECT_EQ(events[4].input.button, MouseButton::middle);
  EXPECT_EQ(events[5].input.button, MouseButton::right);
  EXPECT_EQ(events[6].kind, ScriptEvent::Kind::snap);
  EXPECT_EQ(events[6].name, "menu-1.a");
  EXPECT_EQ(events[7].input.kind, InputEvent::Kind::quit);
  EXPECT_EQ(events[7].at, 30000);
}

TEST(Script, ErrorsNameFileLineAndWhatIsWrong) {
  using namespace std::string_view_literals;
  struct Case {
    // A view and not a C string, because one case holds a NUL byte: with the sv suffix its length
    // counts that byte, where a C string would end before it.
    std::string_view text;
    const char* message;  // the start of the message, "FILE:LINE: ..."
  };
  // The limits belong to the valid range: 639 and 199 are read in the test above, while 640 and
  // 200 are refused here. Picture names may contain dots, as in menu-1.a, but the two here that
  // start with one are refused.
  const Case cases[] = {
      {"at 0 key j\nkey j\n", "s:2: an event begins with 'at MS', not 'key'"},
      {"at x key j", "s:1: the time MS must be a whole number from 0 to 1000000000000, not 'x'"},
      {"at -5 key j", "s:1: the time MS must be a whole number from 0 to 1000000000000, not '-5'"},
      {"at 99999999999999999999 key j", "s:1: the time MS must be a whole number from 0 to 1000000000000"},
      {"at 10 key j\nat 9 key j", "s:2: time 9 is earlier than the event before it (10)"},
      {"at", "s:1: missing the time MS"},
      {"at 5", "s:1: missing the event after the time"},
      {"at 5 jump", "s:1: unknown event 'jump'"},
      {"at 5 key", "s:1: missing the key after 'key'"},
      {"at 5 key f13", "s:1: unknown key 'f13'"},
      {"at 5 key j k", "s:1: unexpected 'k' after the event"},
      {"at 5 mouse 640 0", "s:1: the mouse's X must be a whole number from 0 to 639, not '640'"},
      {"at 5 mouse 10 200", "s:1: the mouse's Y must be a whole number from 0 to 199, not '200'"},
      {"at 5 mouse 10", "s:1: missing the mouse's Y"},
      {"at 5 press", "s:1: missing the button"},
      {"at 5 press thumb", "s:1: unknown button 'thumb' (left, right or middle)"},
      {"at 5 snap", "s:1: missing the picture's name"},
      {"at 5 snap ../x", "s:1: bad picture name '../x'"},
      {"at 5 snap .hidden", "s:1: bad picture name '.hidden'"},
      {"at 5 quit now", "s:1: unexpected 'now' after the event"},
      {"at 5 mouse 10 10 thumb", "s:1: unexpected 'thumb' after the event"},
      {"at 5 press left finger now", "s:1: unexpected 'now' after the event"},
      {"at 5 key j finger", "s:1: unexpected 'finger' after the event"},
      {"at 5 key j\0"sv, "s:1: a NUL byte in the line"},
  };
  for (const auto& c : cases) {
    try {
      parse_script(c.text, "s");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScriptError& e) {
      // Only the beginning has to match, so that a case can stop before the part of the message it
      // does not care about.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

// A finger's motion and buttons (the page's touch) end in "finger"; a mouse's do not.
TEST(Script, AFingersEventsSayFinger) {
  const auto events = parse_script(
      "at 0 mouse 100 20 finger\n"
      "at 1 press left finger\n"
      "at 2 release left finger\n"
      "at 3 mouse 100 20\n"
      "at 4 press left\n",
      "s.txt");
  ASSERT_EQ(events.size(), 5u);
  // The first three events come from lines that end in "finger" and the last two do not, so the
  // flag must also stay unset for the mouse.
  for (std::size_t k = 0; k < events.size(); ++k) EXPECT_EQ(events[k].input.finger, k < 3) << k;
  EXPECT_EQ(events[0].input.x, 100);
  EXPECT_EQ(events[1].input.kind, InputEvent::Kind::button_down);
  EXPECT_EQ(events[2].input.kind, InputEvent::Kind::button_up);
}

TEST(Script, EqualTimesKeepTheirOrder) {
  // Events at one time are allowed and must stay in the order of their lines, since the order of
  // keys decides what a run does.
  const auto events = parse_script("at 7 key a\nat 7 key b\nat 7 key c\n", "s");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].input.key.ch, 'a');
  EXPECT_EQ(events[2].input.key.ch, 'c');
}

TEST(Script, MissingFileIsAnError) {
  try {
    session::load_script("/nonexistent/dir/script.txt");
    ADD_FAILURE();
  } catch (const ScriptError& e) {
    // No line number here: nothing was read, so the message gives the path and the system's own
    // reason.
    EXPECT_STREQ(e.what(), "/nonexistent/dir/script.txt: cannot open the script: No such file or directory");
  }
}

}  // namespace

namespace {

// A line longer than any valid line is refused with its number, from a text and from a file, however long
// it goes on (the file's reading stops as soon as the line is too long).
TEST(Script, OverlongLineIsRefusedWithItsNumber) {
  // The limit counts comments too. This line has 15 bytes before the 4000 c's, so it stays under
  // 4096 and is read as one event.
  const std::string ok = "at 0 key j   # " + std::string(4000, 'c') + "\n";
  EXPECT_EQ(parse_script(ok, "s").size(), 1u);
  const std::string overlong = "at 0 key j\nat 5 key k # " + std::string(5000, 'c') + "\nat 9 key l\n";
  // 3 MiB without a newline: the reader cannot wait for the line's end before it refuses the line.
  const std::string no_newline = "at 0 key j\n" + std::string(std::size_t{3} << 20, 'a');
  for (const std::string* text : {&overlong, &no_newline}) {
    try {
      parse_script(*text, "s");
      ADD_FAILURE() << "accepted";
    } catch (const ScriptError& e) {
      EXPECT_STREQ(e.what(), "s:2: the line is longer than 4096 bytes");
    }
    // The process number in the name keeps test processes that run at the same time from writing
    // to each other's file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("amoba-overlong-" + std::to_string(::getpid()) + ".txt");
    // The temporary stream is closed at the end of the statement, so the whole text is on disk
    // before it is read.
    std::ofstream(path, std::ios::binary) << *text;
    try {
      session::read_script_file(path.string());
      ADD_FAILURE() << "accepted";
    } catch (const ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), path.string() + ":2: the line is longer than 4096 bytes");
    }
    std::filesystem::remove(path);
  }
}

// A file read a block at a time gives the events a text gives, lines across the blocks' edges included.
TEST(Script, FileAndTextGiveTheSameEvents) {
  std::string text = "clock 01:02:03.04\n";
  // The three kinds of line differ in length and in their endings, and the numbers grow, so block
  // edges fall at many different places within a line. Each snap carries its own number in its
  // name, so a line joined wrongly would show.
  for (int i = 0; i < 20000; ++i) {
    text += "at " + std::to_string(i) +
            (i % 3 == 0   ? " key j\r\n"
             : i % 3 == 1 ? " mouse 12 34\n"
                          : " snap s" + std::to_string(i) + "\n");
  }
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("amoba-blocks-" + std::to_string(::getpid()) + ".txt");
  // Binary mode keeps the carriage returns and newlines just as they are in the text that is
  // parsed below.
  std::ofstream(path, std::ios::binary) << text;
  const auto from_file = session::read_script_file(path.string()).events.to_vector();
  // Removed before the first ASSERT, which would leave the test and the file behind.
  std::filesystem::remove(path);
  const auto from_text = parse_script(text, "s");
  ASSERT_EQ(from_file.size(), from_text.size());
  for (std::size_t k = 0; k < from_text.size(); ++k) {
    EXPECT_EQ(from_file[k].at, from_text[k].at) << k;
    EXPECT_EQ(from_file[k].name, from_text[k].name) << k;
    EXPECT_EQ(from_file[k].input.kind, from_text[k].input.kind) << k;
  }
}

// Packed events read back as they were put in, with their every field, whatever the numbers.
TEST(EventList, GivesBackWhatWasPutIn) {
  std::vector<ScriptEvent> events;
  const auto add = [&events](ScriptEvent ev) { events.push_back(std::move(ev)); };
  ScriptEvent key;
  key.at = 0;
  key.input.kind = InputEvent::Kind::key;
  key.input.key = KeyStroke{0, 68};
  add(key);
  ScriptEvent mouse;
  // The latest time a script can give: 1000000000000 milliseconds in microseconds.
  mouse.at = 1'000'000'000'000'000;
  mouse.call = 1'000'000;
  mouse.input.kind = InputEvent::Kind::mouse_move;
  mouse.input.x = 639;
  // A script could not say this, as its Y goes from 0 to 199. The list does not check ranges and
  // must keep the sign.
  mouse.input.y = -5;
  add(mouse);
  ScriptEvent finger;  // a finger's press, the tag's last bit
  // Twice the latest time of a script, so the list may not rely on the reader's limit.
  finger.at = 2'000'000'000'000'000;
  finger.input.kind = InputEvent::Kind::button_down;
  finger.input.finger = true;
  add(finger);
  ScriptEvent touch;  // a finger on a touch screen
  touch.at = 1'000'000'000'000'000;
  touch.input.kind = InputEvent::Kind::button_down;
  touch.input.button = MouseButton::right;
  touch.input.finger = true;
  add(touch);
  ScriptEvent earlier;  // a test's own list may go back in time
  earlier.at = 7;
  earlier.input.kind = InputEvent::Kind::button_up;
  earlier.input.button = MouseButton::middle;
  add(earlier);
  ScriptEvent snap;
  snap.at = 7;
  snap.kind = ScriptEvent::Kind::snap;
  // A name much longer than the other fields, with another event after it, so a wrong length would
  // also spoil what follows.
  snap.name = std::string(100, 'n');
  add(snap);
  ScriptEvent skip;
  skip.at = 8;
  skip.call = 3;
  skip.kind = ScriptEvent::Kind::skip;
  skip.to = 1'000'000'000'000'000;
  add(skip);
  ScriptEvent quit;
  quit.at = 1'000'000'000'000'000;
  quit.input.kind = InputEvent::Kind::quit;
  add(quit);

  const session::EventList list(events);
  EXPECT_EQ(list.size(), events.size());
  // This is the time of the last event put in, not the largest one: the finger's press has a later
  // time than the quit.
  EXPECT_EQ(list.last_at(), quit.at);
  const std::vector<ScriptEvent> back = list.to_vector();
  ASSERT_EQ(back.size(), events.size());
  // All fields are compared for each kind, including those the kind does not use, which must come
  // back with their default values.
  for (std::size_t k = 0; k < events.size(); ++k) {
    EXPECT_EQ(back[k].at, events[k].at) << k;
    EXPECT_EQ(back[k].call, events[k].call) << k;
    EXPECT_EQ(back[k].kind, events[k].kind) << k;
    EXPECT_EQ(back[k].input.kind, events[k].input.kind) << k;
    EXPECT_EQ(back[k].input.key, events[k].input.key) << k;
    EXPECT_EQ(back[k].input.x, events[k].input.x) << k;
    EXPECT_EQ(back[k].input.y, events[k].input.y) << k;
    EXPECT_EQ(back[k].input.button, events[k].input.button) << k;
    EXPECT_EQ(back[k].input.finger, events[k].input.finger) << k;
    EXPECT_EQ(back[k].name, events[k].name) << k;
    EXPECT_EQ(back[k].to, events[k].to) << k;
  }
  // A copy shares the bytes until one of them grows; the other stays as it was.
  session::EventList copy = list;
  copy.push_back(key);
  EXPECT_EQ(copy.size(), list.size() + 1);
  // The list that was copied from must still unpack to its old length after the copy has grown.
  EXPECT_EQ(list.to_vector().size(), events.size());
}

// The packed form costs less than the script's text: every event takes fewer bytes than its line.
TEST(EventList, CostsLessThanTheText) {
  std::string text;
  // The fraction is written without leading zeros, so i = 5 gives 185.5 and not 185.005. It stays
  // below 1 while the whole part grows by 37, so the times keep rising as the reader demands.
  for (int i = 0; i < 10000; ++i)
    text += "at " + std::to_string(i * 37) + "." + std::to_string(i % 1000) + "@2 mouse 320 100\n";
  // One event of each remaining sort, all later than the loop's last time of about 369963, so that
  // the list is not made of mouse moves alone.
  text += "at 999999 key j\nat 999999 quit\nat 1000000 snap x\nat 1000001 skip 99999999\n";
  const session::Script s = session::read_script(text, "s");
  // The whole list is weighed against half of the text, a stricter demand than being merely
  // smaller.
  EXPECT_LT(s.events.bytes(), text.size() / 2);
}

}  // namespace

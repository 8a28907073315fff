// Links that carry a recording: the format both ways, and every way a link can be no good.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "session/link.h"

namespace {

using session::link_fragment;
using session::LinkError;
using session::LinkProblem;
using session::read_link;

// Packs recordings into link fragments, reads them back, and damages them in known ways to see
// which LinkProblem comes out. The text goes through link_fragment or share_link to a value "r="
// plus base64url, and read_link must give back the same bytes. For the bad links, bytes_of opens a
// good fragment, a test changes header or packed bytes in place, and fragment_of closes it again.
// One small recording serves most of the tests; it has to be compressible, since the header test
// expects its packed form to be shorter than the text.
const std::string kRecording =
    "# a recorded session: amoba --headless --script FILE replays it, amoba --replay FILE shows it\n"
    "clock 11:13:32.62\n"
    "controls classic\n"
    "at 0@1 skip 147.046\n"
    "at 1505.41 key space\n"
    "at 1505.41@1 mouse 320 100\n"
    "at 2222.958 key j\n"
    "at 3242.848 key +\n"
    "at 3383.022 key space\n"
    "at 5567 press left\n"
    "at 5617.037 release left\n"
    "at 8710.468 key esc\n"
    "at 9731.265 key esc\n";

// The link's bytes after its base64url.
std::string bytes_of(const std::string& fragment) {
  std::string out;
  // The first two characters, "r=", are not base64url and have to go before decoding. A failed
  // decode is noted as a test failure, and whatever is in out is still returned.
  EXPECT_TRUE(session::base64url_decode(fragment.substr(2), out));
  return out;
}

// Undoes bytes_of without going through link_fragment, so a test can build links whose header and
// contents disagree.
std::string fragment_of(const std::string& bytes) {
  return "r=" + session::base64url_encode(bytes);
}

// A link that reads without an error is a failure noted here. The value returned after it only
// satisfies the return type, so a caller that expects not_a_link still fails through the noted
// failure.
LinkProblem problem_of(const std::string& link) {
  try {
    read_link(link);
  } catch (const LinkError& e) {
    return e.problem();
  }
  ADD_FAILURE() << "read, not refused: " << link.substr(0, 80);
  return LinkProblem::not_a_link;
}

// Writes v over four existing bytes, highest byte first, the order in which the header test reads
// the lengths. For 0x01020304 the shifts 24, 16, 8 and 0 store 1, 2, 3, 4. The string does not
// grow, so at + 3 must lie inside it.
void put32(std::string& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

TEST(Base64url, KnownValuesBothWays) {
  // RFC 4648's test vectors, in the URL's alphabet and without padding; then the two letters that differ.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},           {"f", "Zg"},          {"fo", "Zm8"},          {"foo", "Zm9v"},
      {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff\xbf", "-_-_"},
  };
  // The last pair reaches both letters: the bits of FB FF BF cut into sixes are 62, 63, 62, 63,
  // which the URL alphabet writes as "-_-_".
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(session::base64url_encode(bytes), text);
    std::string back;
    ASSERT_TRUE(session::base64url_decode(text, back)) << text;
    EXPECT_EQ(back, bytes);
  }
  // Padding is never written but is accepted when read.
  std::string padded;
  EXPECT_TRUE(session::base64url_decode("Zm8=", padded));
  EXPECT_EQ(padded, "fo");
  std::string out;
  // One character, or four and one more, leaves six bits over, too few for a byte. The others hold
  // '+' and '/' of the ordinary base64 alphabet, a space, and a character of neither alphabet.
  for (const char* bad : {"Z", "Zm9vY", "Zm+v", "Zm/v", "Zm 9v", "Zm9v!"}) {
    EXPECT_FALSE(session::base64url_decode(bad, out)) << bad;
  }
}

TEST(Link, CarriesTheRecordingExactly) {
  // The fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 random(22);
  std::string noise(200000, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  // The texts go from empty to the longest allowed. The one with umlauts and "\r\n" shows that
  // neither line ends nor bytes above 127 are changed on the way.
  const std::vector<std::string> texts = {"",         "\n",
                                          kRecording, "at 0 key ö\r\nat 5 key ô\r\n",
                                          noise,      std::string(session::kMaxLinkRecordingBytes, 'a')};
  for (const std::string& text : texts) {
    const std::string fragment = link_fragment(text);
    EXPECT_EQ(fragment.rfind("r=", 0), 0u);
    EXPECT_EQ(
        fragment.find_first_not_of("r=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
        std::string::npos);
    // The limit counts the value alone; the 2 is for "r=".
    EXPECT_LE(fragment.size(), session::kMaxLinkFragmentChars + 2);
    EXPECT_EQ(read_link(fragment), text) << text.size();
  }
  // The noise does not pack at all: the largest link is the largest recording that does not pack.
  std::string largest(session::kMaxLinkRecordingBytes, '\0');
  // The generator runs on from the noise above, so these are new bytes, this time exactly as many
  // as a recording may have.
  for (char& c : largest) c = static_cast<char>(random() & 0xFF);
  const std::string fragment = link_fragment(largest);
  EXPECT_LE(fragment.size() - 2, session::kMaxLinkFragmentChars);
  EXPECT_EQ(read_link(fragment), largest);
}

TEST(Link, HeaderHoldsTheVersionTheLengthsAndTheCheckSum) {
  const std::string bytes = bytes_of(link_fragment(kRecording));
  ASSERT_GE(bytes.size(), session::kLinkHeaderBytes);
  // The cast keeps a byte from 0x80 up positive where char is signed; otherwise the shifts and ORs
  // below would mix in sign bits.
  const auto at = [&bytes](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  EXPECT_EQ(at(0), 0);
  EXPECT_EQ(at(1), session::kLinkVersion);
  const std::uint32_t packed =
      (std::uint32_t{at(2)} << 24) | (std::uint32_t{at(3)} << 16) | (std::uint32_t{at(4)} << 8) | at(5);
  const std::uint32_t length =
      (std::uint32_t{at(6)} << 24) | (std::uint32_t{at(7)} << 16) | (std::uint32_t{at(8)} << 8) | at(9);
  // The packed length counts only what follows the header, and the other length is that of the
  // text before packing.
  EXPECT_EQ(packed, bytes.size() - session::kLinkHeaderBytes);
  EXPECT_EQ(length, kRecording.size());
  EXPECT_LT(packed, length);
}

TEST(Link, IsFoundInTheWholeAddressItsFragmentOrItsValue) {
  const std::string fragment = link_fragment(kRecording);
  const std::string link = session::share_link("https://example.org/amoba/", kRecording);
  EXPECT_EQ(link, "https://example.org/amoba/#" + fragment);
  // A fragment already in the page's address is replaced, not added to.
  EXPECT_EQ(session::share_link("http://127.0.0.1:8000/#r=old", kRecording),
            "http://127.0.0.1:8000/#" + fragment);
  // People paste links in many shapes: with the '#' or without, the bare value, with white space
  // around it, or with other parameters before or after "r=".
  for (const std::string& form :
       {link, "#" + fragment, fragment, fragment.substr(2), "  " + link + "\r\n",
        "http://h/index.html?m#x=1&" + fragment, "http://h/#" + fragment + "&y=2"}) {
    EXPECT_EQ(read_link(form), kRecording) << form.substr(0, 60);
  }
  EXPECT_TRUE(session::looks_like_link(link));
  EXPECT_TRUE(session::looks_like_link("#" + fragment));
  EXPECT_TRUE(session::looks_like_link(fragment));
  // These must be taken for file names or plain addresses. "rec=1" begins with r but has no "r=",
  // and "#x=1" is a fragment without a recording.
  for (const char* name : {"game.txt", "/tmp/rec", "r", "http://h/", "http://h/#x=1", "rec=1"}) {
    EXPECT_FALSE(session::looks_like_link(name)) << name;
  }
}

TEST(Link, EveryCutIsTruncated) {
  const std::string fragment = link_fragment(kRecording);
  // Starts at 3, one character of the value. That character alone is no valid base64url, as "Z"
  // shows above, yet the answer must be truncated and not damaged.
  for (std::size_t keep = 3; keep < fragment.size(); ++keep) {
    EXPECT_EQ(problem_of(fragment.substr(0, keep)), LinkProblem::truncated) << keep;
  }
}

TEST(Link, EveryChangedCharacterIsRefusedOrChangesNothing) {
  const std::string fragment = link_fragment(kRecording);
  for (std::size_t i = 2; i < fragment.size(); ++i) {
    for (const char c : {'A', 'z', '-', '7'}) {
      // Putting in the same character would change nothing and test nothing.
      if (fragment[i] == c) continue;
      std::string changed = fragment;
      changed[i] = c;
      try {
        // The last character's unused low bits carry nothing: the same recording.
        EXPECT_EQ(read_link(changed), kRecording) << i;
      } catch (const LinkError& e) {
        // The change may hit the version, a length, the check sum or the packed text, so several
        // problems are possible. Since "r=" is still there, not_a_link is not one of them.
        EXPECT_NE(e.problem(), LinkProblem::not_a_link) << i;
      }
    }
  }
}

// Each bad link is the good one with a single thing wrong, so the problem told can come only from
// that. The names longer and shorter describe the length the header claims: with longer it is one
// more than the text, so the text is reported as shorter than said.
TEST(Link, EachProblemIsToldApart) {
  const std::string good = bytes_of(link_fragment(kRecording));
  std::string version_2 = good;
  version_2[1] = 2;
  std::string crc = good;
  crc[13] = static_cast<char>(crc[13] ^ 1);
  std::string longer = good;
  put32(longer, 6, static_cast<std::uint32_t>(kRecording.size() + 1));
  std::string shorter = good;
  put32(shorter, 6, static_cast<std::uint32_t>(kRecording.size() - 1));
  std::string huge = good;
  // The text itself is small. The claimed length must be checked against the limit before it is
  // compared with the text, or this would come out as damaged.
  put32(huge, 6, static_cast<std::uint32_t>(session::kMaxLinkRecordingBytes + 1));
  std::string packed_less = good;
  // Claiming one packed byte less than there is leaves one byte over behind the packed text.
  put32(packed_less, 2, static_cast<std::uint32_t>(good.size() - session::kLinkHeaderBytes - 1));
  std::string garbage = good;
  // The header stays as it was, with a packed length that still fits, so the refusal comes from
  // the unpacking.
  for (std::size_t i = session::kLinkHeaderBytes; i < garbage.size(); ++i) garbage[i] = '\xff';
  struct Case {
    const char* name;
    std::string link;
    LinkProblem problem;
    // A piece of the message, looked for anywhere in it.
    const char* says;
  };
  const std::vector<Case> cases = {
      {"no fragment", "http://127.0.0.1:8000/", LinkProblem::not_a_link, "holds no recording"},
      {"a fragment without r", "http://127.0.0.1:8000/#m", LinkProblem::not_a_link, "holds no recording"},
      {"an empty value", "r=", LinkProblem::truncated, "cut short"},
      {"a foreign character", "r=AAEA!AAA", LinkProblem::damaged, "character"},
      {"a version 2 link", fragment_of(version_2), LinkProblem::other_version, "format version 2"},
      {"version 0", fragment_of(std::string(14, '\0')), LinkProblem::other_version, "format version 0"},
      {"a wrong check sum", fragment_of(crc), LinkProblem::damaged, "check sum"},
      {"a text longer than said", fragment_of(shorter), LinkProblem::damaged, "longer"},
      {"a text shorter than said", fragment_of(longer), LinkProblem::damaged, "shorter"},
      {"bytes after the packed text", fragment_of(packed_less), LinkProblem::damaged, "follow"},
      {"a packed text that is no stream", fragment_of(garbage), LinkProblem::damaged, "does not unpack"},
      {"a recording too large", fragment_of(huge), LinkProblem::too_large, "at most"},
      {"a fragment too large", "r=" + std::string(session::kMaxLinkFragmentChars + 4, 'A'),
       LinkProblem::too_large, "too large"},
  };
  for (const Case& c : cases) {
    try {
      read_link(c.link);
      ADD_FAILURE() << c.name << ": read";
    } catch (const LinkError& e) {
      EXPECT_EQ(e.problem(), c.problem) << c.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

TEST(Link, ARecordingTooLargeIsRefusedWhenShared) {
  try {
    // One byte over the limit; a text of exactly the limit is shared and read back in
    // CarriesTheRecordingExactly.
    link_fragment(std::string(session::kMaxLinkRecordingBytes + 1, 'a'));
    FAIL() << "shared";
  } catch (const LinkError& e) {
    EXPECT_EQ(e.problem(), LinkProblem::too_large);
    EXPECT_NE(std::string(e.what()).find(std::to_string(session::kMaxLinkRecordingBytes)), std::string::npos);
  }
}

}  // namespace

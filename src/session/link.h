// A recording carried by a link: the page's address, then "#r=" and the recording's text packed, so that a
// game recorded anywhere (the window, a headless run, the page) opens in the page with one click and
// replays headless from the same link.
//
// After "r=" comes base64url (RFC 4648 section 5, no padding) of a header, its fields big-endian where the
// constants below place them (the format version word, 16 bits; the length of the packed text that
// follows, the length of the recording's text and its CRC-32, ISO-HDLC as zlib's and PNG's, 32 bits each),
// then the text, packed as a raw deflate stream (RFC 1951, as CompressionStream "deflate-raw").
//
// The lengths tell a cut link (fewer bytes than said) from a damaged one (a stream that does not unpack,
// or unpacks to another length or CRC), and a link too large from its header, before anything is unpacked.
// web/share.js reads and writes the same format, with these constants as tools/linkformat.cpp writes them
// (web/link_format.js).
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "session/script.h"

namespace session {

inline constexpr std::uint16_t kLinkVersion = 1;
// The fragment's parameter that carries the recording ("#r=...").
inline constexpr std::string_view kLinkParameter = "r";
// The header's fields: where each begins.
inline constexpr std::size_t kLinkVersionAt = 0;       // the format version word
inline constexpr std::size_t kLinkPackedLengthAt = 2;  // the length of the packed text
inline constexpr std::size_t kLinkTextLengthAt = 6;    // the length of the recording's text
inline constexpr std::size_t kLinkCrcAt = 10;          // the CRC-32 of the recording's text
// Where the version word ends: a link shorter than that is cut short before its version.
inline constexpr std::size_t kLinkVersionEnd = kLinkVersionAt + 2;
// The largest recording a link carries: a long session, and a link that stays below the 2 MiB that
// browsers keep of an address (its packed form is at most a little larger than the text, base64 a third).
inline constexpr std::size_t kMaxLinkRecordingBytes = std::size_t{1} << 20;
// The longest fragment a link may have, of any version: more is refused before it is decoded.
inline constexpr std::size_t kMaxLinkFragmentChars = std::size_t{3} << 19;
// The header's length in bytes, before the packed text.
inline constexpr std::size_t kLinkHeaderBytes = 14;
static_assert(kLinkVersionEnd == kLinkPackedLengthAt && kLinkPackedLengthAt + 4 == kLinkTextLengthAt &&
                  kLinkTextLengthAt + 4 == kLinkCrcAt && kLinkCrcAt + 4 == kLinkHeaderBytes,
              "the header's fields follow one another");
// The address `make serve` serves the site at: the default site of a link.
inline constexpr std::string_view kDefaultSite = "http://127.0.0.1:8000/";

enum class LinkProblem : std::uint8_t {
  not_a_link,     // no "r=" fragment
  damaged,        // characters outside base64url, a stream that does not unpack, a wrong length or CRC
  truncated,      // fewer bytes than the header says (the link was cut)
  other_version,  // a format version this program does not read
  too_large,      // a fragment or a recording past the bounds
};

// What is wrong with a link, in words that follow "the link" ("is damaged: ..."), and what kind of problem
// it is.
class LinkError : public std::runtime_error {
 public:
  LinkError(LinkProblem problem, const std::string& message, std::uint32_t version = kLinkVersion)
      : std::runtime_error(message), problem_(problem), version_(version) {}
  LinkProblem problem() const { return problem_; }
  // The link's format version word (for other_version).
  std::uint32_t version() const { return version_; }

 private:
  LinkProblem problem_;
  std::uint32_t version_;
};

// The fragment that carries `recording` ("r=..."); LinkError (too_large) past kMaxLinkRecordingBytes.
std::string link_fragment(std::string_view recording);
// The whole link: `site` (any fragment of it dropped), '#', the fragment.
std::string share_link(std::string_view site, std::string_view recording);

// Whether `text` is a link or its fragment rather than a file name: "r=..." or "#r=...", or an address with
// a fragment that holds "r=".
bool looks_like_link(std::string_view text);
// The recording a link carries; `text` is the whole link, its fragment ("#r=..." or "r=...") or the
// fragment's value, with spaces and line ends around it ignored. Throws LinkError.
std::string read_link(std::string_view text);

// The text of the script a command line names, and the name its errors go by: a link, its fragment or the
// fragment's value alone (when no file has that name: "the link"), or a file, whose whole text may be one
// link. ScriptError (line 0) when it cannot be read or the link is no good. Of a file longer than a link
// carries, its start and a little more.
struct ScriptSource {
  std::string text;
  std::string name;
};
ScriptSource read_script_source(const std::string& source);
// The same, parsed.
Script read_script_or_link(const std::string& source);
// Where a script read from the command line came from: the name its messages go by (as ScriptSource's),
// and whether it came from a link (a stranger's recording, which may not write files).
struct ScriptOrigin {
  std::string name;
  bool link = false;
};
// The same, and where it came from.
Script read_script_or_link(const std::string& source, ScriptOrigin& origin);

// Base64url without padding, and back (nothing where a character is outside the alphabet or the length
// cannot be one of base64; padding '=' at the end is allowed).
std::string base64url_encode(std::string_view bytes);
bool base64url_decode(std::string_view text, std::string& out);

}  // namespace session

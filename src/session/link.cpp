#include "session/link.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "host/files.h"

namespace session {
namespace {

// The name a link's recording goes by in the messages about its lines.
constexpr std::string_view kLinkName = "the link";

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The inverse of kAlphabet: the two must agree on every character. -1 marks a character outside
// it.
int alphabet_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

// The bytes of the header's 32-bit fields.
constexpr std::size_t kField32 = 4;

// `v` big-endian in `out` from `at` on, `bytes` of it.
void put_at(std::string& out, std::size_t at, std::uint32_t v, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) {
    out[at + i] = static_cast<char>((v >> (8 * (bytes - 1 - i))) & 0xFF);
  }
}

// The fragment's parameter with its '=': "r=".
std::string link_field() {
  return std::string(kLinkParameter) + '=';
}

std::uint32_t get32(std::string_view in, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < kField32; ++i) v = (v << 8) | static_cast<std::uint8_t>(in[at + i]);
  return v;
}

std::uint32_t crc_of(std::string_view text) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most a uInt at a time.
  constexpr std::size_t kChunk = std::size_t{1} << 30;
  // Each call continues from the check sum so far, so the result is the same as for one call over
  // the whole text. An empty text keeps the starting value.
  for (std::size_t at = 0; at < text.size(); at += kChunk) {
    const std::size_t n = std::min(kChunk, text.size() - at);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(text.data() + at), static_cast<uInt>(n));
  }
  return static_cast<std::uint32_t>(crc);
}

// Ends the stream on every way out, exceptions included. `open` is set only after a successful
// start, so a stream that never started is not ended.
struct DeflateStream {
  z_stream z{};
  bool open = false;
  ~DeflateStream() {
    if (open) deflateEnd(&z);
  }
};

struct InflateStream {
  z_stream z{};
  bool open = false;
  ~InflateStream() {
    if (open) inflateEnd(&z);
  }
};

std::string pack(std::string_view text) {
  DeflateStream s;
  // Raw deflate (negative window bits: no zlib header or trailer), the best compression.
  if (deflateInit2(&s.z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("cannot pack the recording: zlib refused to start");
  }
  s.open = true;
  // deflateBound gives the most the packed text can take, so the single deflate call below can
  // finish without more room. Its answer depends on the settings, so it is asked after
  // deflateInit2.
  std::string out(deflateBound(&s.z, static_cast<uLong>(text.size())), '\0');
  s.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  s.z.avail_in = static_cast<uInt>(text.size());
  s.z.next_out = reinterpret_cast<Bytef*>(out.data());
  s.z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&s.z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("cannot pack the recording");
  // The buffer was sized for the worst case; this cuts it to the bytes written.
  out.resize(s.z.total_out);
  return out;
}

[[noreturn]] void damaged(const std::string& why) {
  // The message starts with its verb, because decoded() puts "the link" or "the link in it" before
  // it.
  throw LinkError(LinkProblem::damaged, "is damaged: " + why);
}

// The packed text unpacked to exactly `length` bytes.
std::string unpack(std::string_view packed, std::size_t length) {
  InflateStream s;
  if (inflateInit2(&s.z, -15) != Z_OK)
    throw std::runtime_error("cannot unpack the link: zlib refused to start");
  s.open = true;
  // One byte more than said, to see a stream that would unpack to more.
  std::string out(length + 1, '\0');
  s.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  s.z.avail_in = static_cast<uInt>(packed.size());
  s.z.next_out = reinterpret_cast<Bytef*>(out.data());
  s.z.avail_out = static_cast<uInt>(out.size());
  const int r = inflate(&s.z, Z_FINISH);
  if (r == Z_DATA_ERROR)
    damaged(std::string("its packed text does not unpack (") + (s.z.msg != nullptr ? s.z.msg : "bad data") +
            ")");
  // The stream did not reach its end. A full buffer means that there was more text to come than
  // `length`; with room left, the input ran out first.
  if (r != Z_STREAM_END) {
    if (s.z.avail_out == 0) damaged("its text is longer than its header says");
    damaged("its packed text ends before its last block");
  }
  if (s.z.avail_in != 0) damaged("bytes follow the end of its packed text");
  // The spare byte makes this visible: with a `length` of 100, a stream of exactly 101 bytes ends
  // normally and fills the buffer.
  if (s.z.total_out > length) damaged("its text is longer than its header says");
  if (s.z.total_out < length) damaged("its text is shorter than its header says");
  out.resize(length);
  return out;
}

std::string_view trimmed(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// The value of "r=" in a fragment of '&'-separated parameters; nothing when there is none.
std::optional<std::string_view> r_parameter(std::string_view fragment) {
  const std::string field = link_field();
  while (!fragment.empty()) {
    const std::size_t amp = fragment.find('&');
    const std::string_view part = fragment.substr(0, amp);
    if (part.starts_with(field)) return part.substr(field.size());
    if (amp == std::string_view::npos) break;
    fragment.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

// The value of "r=" of a link, its fragment, or the value itself.
std::optional<std::string_view> link_value(std::string_view text) {
  text = trimmed(text);
  if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) {
    return r_parameter(text.substr(hash + 1));
  }
  if (const std::string field = link_field(); text.starts_with(field)) return text.substr(field.size());
  return std::nullopt;
}

}  // namespace

std::string base64url_encode(std::string_view bytes) {
  std::string out;
  // Room for the digits without padding, rounded up: 1, 2 and 3 bytes take 2, 3 and 4 characters.
  out.reserve((bytes.size() * 4 + 2) / 3);
  std::size_t i = 0;
  const auto b = [&bytes](std::size_t k) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[k]));
  };
  // Three bytes make 24 bits, written as four characters of 6 bits, the highest first.
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = (b(i) << 16) | (b(i + 1) << 8) | b(i + 2);
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kAlphabet[(v >> shift) & 63]);
  }
  const std::size_t rest = bytes.size() - i;
  // Leftover bytes are filled up with zero bits, and no '=' is added. A single 0xFF gives the
  // values 63 and 48, that is "_w".
  if (rest == 1) {
    const std::uint32_t v = b(i) << 16;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
  } else if (rest == 2) {
    const std::uint32_t v = (b(i) << 16) | (b(i + 1) << 8);
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
  }
  return out;
}

bool base64url_decode(std::string_view text, std::string& out) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // One character over a multiple of four carries 6 bits, too few for a byte, so no encoding has
  // that length.
  if (text.size() % 4 == 1) return false;
  out.clear();
  out.reserve(text.size() * 3 / 4);
  std::uint32_t acc = 0;
  int bits = 0;
  for (const char c : text) {
    const int v = alphabet_value(c);
    // `out` may already hold the bytes decoded so far, so the caller must not use it after a
    // false.
    if (v < 0) return false;
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    // A byte is ready once 8 bits are waiting. Bits already used stay in `acc` above the waiting
    // ones and are masked off or shifted out. At the end at most 4 bits remain, the encoder's
    // filling, and they are dropped.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  return true;
}

std::string link_fragment(std::string_view recording) {
  if (recording.size() > kMaxLinkRecordingBytes) {
    throw LinkError(LinkProblem::too_large, "the recording is " + std::to_string(recording.size()) +
                                                " bytes long; a link carries at most " +
                                                std::to_string(kMaxLinkRecordingBytes) + " bytes");
  }
  const std::string packed = pack(recording);
  std::string bytes(kLinkHeaderBytes, '\0');
  bytes.reserve(kLinkHeaderBytes + packed.size());
  put_at(bytes, kLinkVersionAt, kLinkVersion, kLinkVersionEnd - kLinkVersionAt);
  put_at(bytes, kLinkPackedLengthAt, static_cast<std::uint32_t>(packed.size()), kField32);
  put_at(bytes, kLinkTextLengthAt, static_cast<std::uint32_t>(recording.size()), kField32);
  put_at(bytes, kLinkCrcAt, crc_of(recording), kField32);
  bytes += packed;
  return link_field() + base64url_encode(bytes);
}

std::string share_link(std::string_view site, std::string_view recording) {
  // An existing fragment is replaced; without a '#', find gives npos and the whole address is
  // kept.
  std::string out(site.substr(0, site.find('#')));
  out += '#';
  out += link_fragment(recording);
  return out;
}

bool looks_like_link(std::string_view text) {
  return link_value(text).has_value();
}

std::string read_link(std::string_view text) {
  std::optional<std::string_view> value = link_value(text);
  if (!value) {
    // The value alone, as the page's fragment holds it after "r=".
    const std::string_view bare = trimmed(text);
    if (bare.empty() || bare.find_first_of(":/.#") != std::string_view::npos) {
      throw LinkError(LinkProblem::not_a_link,
                      "holds no recording: a link to a recorded game ends in #r=...");
    }
    value = bare;
  }
  std::string_view v = *value;
  if (v.size() > kMaxLinkFragmentChars) {
    throw LinkError(LinkProblem::too_large, "is too large: its recording takes " + std::to_string(v.size()) +
                                                " characters; a link carries at most " +
                                                std::to_string(kMaxLinkFragmentChars));
  }
  // A link cut in the middle of a character: the bytes before it still tell what is missing.
  if (v.size() % 4 == 1) v.remove_suffix(1);
  std::string bytes;
  if (!base64url_decode(v, bytes)) {
    damaged("it holds a character that no link has (letters, digits, '-' and '_' only)");
  }
  if (bytes.size() < kLinkVersionEnd) {
    throw LinkError(LinkProblem::truncated, "is cut short: it ends before its format version");
  }
  const std::uint32_t version = (std::uint32_t{static_cast<std::uint8_t>(bytes[kLinkVersionAt])} << 8) |
                                static_cast<std::uint8_t>(bytes[kLinkVersionAt + 1]);
  if (version != kLinkVersion) {
    throw LinkError(LinkProblem::other_version,
                    "is of format version " + std::to_string(version) + "; this program reads version " +
                        std::to_string(kLinkVersion),
                    version);
  }
  if (bytes.size() < kLinkHeaderBytes) {
    throw LinkError(LinkProblem::truncated, "is cut short: it ends inside its header");
  }
  const std::uint32_t packed_length = get32(bytes, kLinkPackedLengthAt);
  const std::uint32_t length = get32(bytes, kLinkTextLengthAt);
  const std::uint32_t crc = get32(bytes, kLinkCrcAt);
  if (length > kMaxLinkRecordingBytes) {
    throw LinkError(LinkProblem::too_large, "is too large: its recording is " + std::to_string(length) +
                                                " bytes long; a link carries at most " +
                                                std::to_string(kMaxLinkRecordingBytes) + " bytes");
  }
  const std::size_t have = bytes.size() - kLinkHeaderBytes;
  if (have < packed_length) {
    throw LinkError(LinkProblem::truncated, "is cut short: " + std::to_string(packed_length - have) +
                                                " of its " + std::to_string(packed_length) +
                                                " packed bytes are missing");
  }
  if (have > packed_length) damaged("bytes follow the end of its packed text");
  std::string recording = unpack(std::string_view(bytes).substr(kLinkHeaderBytes), length);
  if (crc_of(recording) != crc) damaged("its text does not match its check sum");
  return recording;
}

namespace {

// A link in a file, as copied from the page: the file's whole text is one line that is a link. A link too
// long for the command line fits there. Nothing for any other file (a script, which is read as one).
std::optional<std::string> link_in_file(const std::string& path) {
  constexpr std::size_t kLongest = kMaxLinkFragmentChars + 65536;
  std::string text = read_script_text(path, kLongest);
  if (text.size() > kLongest) return std::nullopt;
  const std::string_view line = trimmed(text);
  if (line.find('\n') != std::string_view::npos) return std::nullopt;
  const std::string field = link_field();
  if (!(line.starts_with("http") || line.starts_with(field) || line.starts_with("#" + field)) ||
      !looks_like_link(line)) {
    return std::nullopt;
  }
  return std::string(line);
}

// The recording a link carries. Said as "the link is damaged: ...", or "FILE: the link in it is damaged:
// ...".
std::string decoded(std::string_view link, const std::string& name) {
  // Only a LinkError is reworded; a failure of zlib to start is no fault of the link and passes
  // through unchanged.
  try {
    return read_link(link);
  } catch (const LinkError& e) {
    if (name == kLinkName) throw ScriptError("", 0, std::string("the link ") + e.what());
    throw ScriptError(name, 0, std::string("the link in it ") + e.what());
  }
}

// Whether `text` may be the fragment's value alone (what follows "r="): letters, digits, '-' and '_', at
// least as many as a link's header takes.
bool bare_link_value(std::string_view text) {
  text = trimmed(text);
  return text.size() >= (kLinkHeaderBytes * 4 + 2) / 3 &&
         std::all_of(text.begin(), text.end(), [](char c) { return alphabet_value(c) >= 0; });
}

// Whether `source` names no file but a link: the link, its fragment or the fragment's value.
bool names_a_link(const std::string& source) {
  if (!looks_like_link(source) && !bare_link_value(source)) return false;
  const host::Opened opened = host::open_for_reading(source);
  if (opened.handle >= 0) host::close_file(opened.handle);
  return opened.handle < 0 && opened.error == ENOENT;
}

}  // namespace

ScriptSource read_script_source(const std::string& source) {
  // The argument itself is tried as a link first, then the file's content, and only then is the
  // file read as a script. The name returned with the text says which source later messages refer
  // to.
  if (names_a_link(source))
    return ScriptSource{decoded(source, std::string(kLinkName)), std::string(kLinkName)};
  if (const auto link = link_in_file(source)) return ScriptSource{decoded(*link, source), source};
  // More than a link carries is read only as far as to tell so.
  return ScriptSource{read_script_text(source, kMaxLinkRecordingBytes), source};
}

Script read_script_or_link(const std::string& source) {
  ScriptOrigin origin;
  return read_script_or_link(source, origin);
}

Script read_script_or_link(const std::string& source, ScriptOrigin& origin) {
  origin = ScriptOrigin{std::string(kLinkName), true};
  if (names_a_link(source))
    return read_script(decoded(source, std::string(kLinkName)), std::string(kLinkName));
  origin.name = source;
  if (const auto link = link_in_file(source)) return read_script(decoded(*link, source), source);
  origin.link = false;
  // A script is read as read_script_file reads it, a line at a time.
  return read_script_file(source);
}

}  // namespace session

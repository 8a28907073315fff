// The link decoder on any text: the recording it carries, no larger than a link may carry and carried
// again to the same text, or a LinkError that says what is wrong; never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "session/link.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const std::string recording = session::read_link(text);
    if (recording.size() > session::kMaxLinkRecordingBytes) __builtin_trap();
    if (session::read_link(session::link_fragment(recording)) != recording) __builtin_trap();
  } catch (const session::LinkError& e) {
    if (std::string_view(e.what()).empty()) __builtin_trap();
  }
  return 0;
}

// How an operation that can fail says so: nothing when it succeeded, otherwise the reason, in words.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace host {

struct Error {
  std::string reason;
};

// Empty when the operation succeeded: `if (const Status s = open(...)) report(s->reason);`
using Status = std::optional<Error>;

inline Status failure(std::string reason) {
  return Error{std::move(reason)};
}

// The reason of a failure, or an empty text for a success (for messages and for tests that print it).
inline std::string reason_of(const Status& s) {
  return s ? s->reason : std::string();
}

}  // namespace host

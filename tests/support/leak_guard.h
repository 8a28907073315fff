// The window stack (X11, the GL driver, D-Bus) keeps memory it never frees. In the sanitizer build, what is
// allocated while a LeakGuard lives is not reported as leaked; the program's own leaks are caught by the
// tests that need no window.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define AMOBA_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define AMOBA_LSAN 1
#endif
#endif

namespace testing_support {

class LeakGuard {
 public:
#ifdef AMOBA_LSAN
  LeakGuard() {
    __lsan_disable();
  }
  ~LeakGuard() {
    __lsan_enable();
  }
#else
  LeakGuard() = default;
#endif
  LeakGuard(const LeakGuard&) = delete;
  LeakGuard& operator=(const LeakGuard&) = delete;
};

// The environment for a program started under a window test: no leak report at its exit (the same stack).
inline const char* child_sanitizer_options() {
  return "ASAN_OPTIONS=detect_leaks=0";
}

}  // namespace testing_support

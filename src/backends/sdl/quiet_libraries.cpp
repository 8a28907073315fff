#include "backends/sdl/quiet_libraries.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace backends::sdl {
namespace {

// ALSA's handler type has a variable argument list: snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt,
                                  ...);
using SetHandler = int (*)(AlsaErrorHandler);

void drop_alsa_message(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                       const char* /*fmt*/, ...) {}

}  // namespace

void silence_alsa_messages() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The handle stays open for the program's life: the handler must stay in place while SDL uses ALSA.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (alsa == nullptr) return;
    if (auto* set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
      set(drop_alsa_message);
  });
}

StderrHeld::StderrHeld() {
  std::fflush(stderr);
  saved_ = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved_ < 0 || null < 0) {
    if (null >= 0) close(null);
    if (saved_ >= 0) close(saved_);
    saved_ = -1;
    return;
  }
  dup2(null, STDERR_FILENO);
  close(null);
}

StderrHeld::~StderrHeld() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}

}  // namespace backends::sdl

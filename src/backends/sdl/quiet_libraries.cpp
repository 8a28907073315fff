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

// libpulse's log target (its common library's own calls, which the library exports): parsed from its name,
// so that nothing here depends on how the library lays the target out.
using ParseTarget = void* (*)(const char* name);
using SetTarget = int (*)(void* target);
using FreeTarget = void (*)(void* target);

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

void silence_pulse_messages() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The program is linked with libpulse, so its common library is in the process already; SDL's driver
    // loads the same one.
    auto* parse = reinterpret_cast<ParseTarget>(dlsym(RTLD_DEFAULT, "pa_log_parse_target"));
    auto* set = reinterpret_cast<SetTarget>(dlsym(RTLD_DEFAULT, "pa_log_set_target"));
    auto* free_target = reinterpret_cast<FreeTarget>(dlsym(RTLD_DEFAULT, "pa_log_target_free"));
    if (parse == nullptr || set == nullptr || free_target == nullptr) return;
    void* target = parse("null");
    if (target == nullptr) return;
    set(target);
    free_target(target);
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

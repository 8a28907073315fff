/*
 * Speaks queued texts through speech-dispatcher from a detached thread. say() queues a text and
 * wakes the thread; the loop in speak() takes one at a time and hands it to the library with the
 * mutex released, so a slow server holds up only that thread. The queue and the flags live in a
 * State owned by both the object and the thread and guarded by its mutex. The condition variable
 * wake signals the thread, and idle signals back to flush() and the destructor.
 */
#include "backends/common/speech.h"

#include <libspeechd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <mutex>
#include <thread>
#include <utility>

namespace backends::common {

// What the speaking thread shares with the object: the thread keeps it alive, so that a thread left behind
// with a server that does not answer touches nothing freed.
struct Speech::State {
  std::string language;
  std::string address;
  std::ostream* errors = nullptr;
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<std::string> waiting;
  bool busy = false;
  bool stopping = false;
  bool done = false;
  bool left = false;  // the object is gone: the thread says nothing more

  // Takes the mutex itself, so the caller must not hold it. Testing left and writing under one
  // lock means that no line reaches errors once the destructor has finished, when the stream may
  // be gone too.
  void tell(const std::string& line) {
    std::lock_guard lock(mutex);
    if (!left) *errors << line;
  }
};

namespace {

SPDConnection* open_connection(const std::string& address, std::string& why) {
  char* error = nullptr;
  SPDConnection* connection = nullptr;
  if (address.empty()) {
    connection = spd_open2("amoba", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
  } else if (address.starts_with("unix_socket:")) {
    // The library reads the address while it connects and keeps nothing of it.
    std::string socket = address.substr(std::strlen("unix_socket:"));
    SPDConnectionAddress a{};
    a.method = SPD_METHOD_UNIX_SOCKET;
    a.unix_socket_name = socket.data();
    connection = spd_open2("amoba", "main", nullptr, SPD_MODE_SINGLE, &a, 0, &error);
  } else {
    why = "'" + address + "' is no socket's address";
    return nullptr;
  }
  if (connection == nullptr) why = error != nullptr ? error : "it could not be reached";
  std::free(error);
  return connection;
}

void speak(const std::shared_ptr<Speech::State>& s) {
  SPDConnection* connection = nullptr;
  bool failed = false;
  for (;;) {
    std::string text;
    {
      std::unique_lock lock(s->mutex);
      // Cleared under the same lock that takes the next text, so flush() never sees an empty queue
      // and an idle thread while a text is in hand.
      s->busy = false;
      s->idle.notify_all();
      s->wake.wait(lock, [&] { return s->stopping || !s->waiting.empty(); });
      // Stopping alone does not end the loop: with three texts waiting, the wait returns at once
      // for each, and the fourth pass leaves.
      if (s->waiting.empty()) break;
      text = std::move(s->waiting.front());
      s->waiting.pop_front();
      s->busy = true;
    }
    // After a failure texts are still taken, and dropped, so flush() returns and the message
    // appears once.
    if (failed) continue;
    if (connection == nullptr) {
      std::string why;
      connection = open_connection(s->address, why);
      if (connection == nullptr) {
        failed = true;
        s->tell("amoba: --speak: no speech server (" + why + "); the game goes on without speech\n");
        continue;
      }
      spd_set_language(connection, s->language.c_str());
    }
    if (spd_say(connection, SPD_MESSAGE, text.c_str()) < 0) {
      failed = true;
      s->tell("amoba: --speak: the speech server stopped answering; the game goes on without speech\n");
    }
  }
  if (connection != nullptr) spd_close(connection);
  // Done is set after the connection is closed, so the destructor's one second covers the closing
  // as well.
  std::lock_guard lock(s->mutex);
  s->busy = false;
  s->done = true;
  s->idle.notify_all();
}

}  // namespace

Speech::Speech(std::string language, std::string address, std::ostream* errors)
    : state_(std::make_shared<State>()) {
  state_->language = std::move(language);
  state_->address = std::move(address);
  state_->errors = errors != nullptr ? errors : &std::cerr;
  // The fields are filled before the thread starts, which lets it read language and address
  // without the lock.
  std::thread([s = state_] { speak(s); }).detach();
}

Speech::~Speech() {
  std::unique_lock lock(state_->mutex);
  state_->stopping = true;
  state_->wake.notify_all();
  if (!state_->idle.wait_for(lock, std::chrono::seconds(1), [this] { return state_->done; })) {
    *state_->errors << "amoba: --speak: the speech server does not answer; it is left\n";
  }
  state_->left = true;
}

void Speech::say(std::string_view utf8_text) {
  {
    std::lock_guard lock(state_->mutex);
    // The text the thread has already taken is not counted: with 16 waiting, a new one pushes out
    // the oldest.
    if (state_->waiting.size() == kMaxWaiting) state_->waiting.pop_front();
    state_->waiting.emplace_back(utf8_text);
  }
  state_->wake.notify_one();
}

void Speech::flush() {
  std::unique_lock lock(state_->mutex);
  state_->idle.wait(lock, [this] { return state_->done || (state_->waiting.empty() && !state_->busy); });
}

}  // namespace backends::common

// Speech through a speech server (speech-dispatcher's SSIP, libspeechd): what is said of the game, in the
// run's language, spoken on a thread of its own, so that the game never waits for the server. A server
// that is not there or that goes away is said once on standard error; the game goes on silent.
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace backends::common {

class Speech {
 public:
  // `language`: the run's code ("hu", "en"). `address`: the server's, as SPEECHD_ADDRESS writes a socket's
  // ("unix_socket:/path"); empty: the user's own server (SPEECHD_ADDRESS, else the default socket, the server
  // started when none runs). Messages go to `errors` (standard error when none is given), which must outlive
  // the object.
  explicit Speech(std::string language, std::string address = {}, std::ostream* errors = nullptr);
  // Waits a second at most for the server to take what is waiting: one that does not answer is left.
  ~Speech();
  Speech(const Speech&) = delete;
  Speech& operator=(const Speech&) = delete;

  // Says `utf8_text` after what is waiting; never blocks on the server. Of what waits only the newest
  // kMaxWaiting are kept: a server that lags hears the latest news.
  void say(std::string_view utf8_text);

  // Blocks until everything said so far was handed to the server or dropped (for the tests).
  void flush();

  static constexpr std::size_t kMaxWaiting = 16;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace backends::common

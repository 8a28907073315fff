// The keyboard buffer with the PC's rules.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

// One key as the keyboard delivers it: a character, or character 0 and a scan code for a key without one.
struct KeyStroke {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

class KeyQueue {
 public:
  // The BIOS buffer held 16 words, one always kept free: 15 keys. Further keys are dropped.
  static constexpr std::size_t kCapacity = 15;

  // False when the key was dropped because the queue is full.
  bool push(KeyStroke key);
  // A character is waiting: a key, or the scan code that follows a character 0.
  bool pending() const { return second_ != 0 || count_ > 0; }
  // The next character; a key without a character gives 0 now and its scan code on the next call.
  // Only called when pending() is true; gives 0 otherwise.
  std::uint8_t read();
  // The character read() would give next, without taking it; 0 when none is waiting.
  std::uint8_t peek() const;
  std::size_t size() const { return count_; }
  void clear();

 private:
  std::array<KeyStroke, kCapacity> keys_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  std::uint8_t second_ = 0;  // the scan code still to be delivered after a 0
};

}  // namespace platform

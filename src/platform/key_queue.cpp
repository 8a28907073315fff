/*
 * Keeps keystrokes in a ring and hands them out byte by byte: a key without a character gives 0
 * first and its scan code at the next read.
 */
#include "platform/key_queue.h"

namespace platform {

bool KeyQueue::push(KeyStroke key) {
  // A full queue refuses the new key and keeps the older ones.
  if (count_ == kCapacity) return false;
  keys_[(head_ + count_) % kCapacity] = key;
  ++count_;
  return true;
}

std::uint8_t KeyQueue::read() {
  if (second_ != 0) {
    const std::uint8_t scan = second_;
    second_ = 0;
    return scan;
  }
  if (count_ == 0) return 0;
  const KeyStroke key = keys_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  if (key.ch == 0) second_ = key.scan;
  return key.ch;
}

std::uint8_t KeyQueue::peek() const {
  if (second_ != 0) return second_;
  if (count_ == 0) return 0;
  return keys_[head_].ch;
}

void KeyQueue::clear() {
  head_ = count_ = 0;
  second_ = 0;
}

}  // namespace platform

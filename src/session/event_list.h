// The events of a script, packed: each takes a few bytes (a tag, the time from the event before and the
// call as variable-length numbers, then what the event needs), never more than its line in the script,
// so that a script of a million events costs a few MiB however it is stored. Copies share the bytes until
// one of them is added to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

#include "session/script_event.h"

namespace session {

class EventList {
 public:
  EventList() = default;
  // Not explicit: a vector or a braced list of events is taken where a list is, as written.
  EventList(const std::vector<ScriptEvent>& events);
  EventList(std::initializer_list<ScriptEvent> events);

  void push_back(const ScriptEvent& ev);
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The last event's time; 0 when there is none.
  platform::Micros last_at() const { return last_at_; }
  // The bytes the events take.
  std::size_t bytes() const { return bytes_ ? bytes_->size() : 0; }

  // Reads the events in order.
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = ScriptEvent;
    using difference_type = std::ptrdiff_t;
    using pointer = const ScriptEvent*;
    using reference = const ScriptEvent&;

    const_iterator() = default;
    reference operator*() const { return current_; }
    pointer operator->() const { return &current_; }
    const_iterator& operator++();
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }

   private:
    friend class EventList;
    const_iterator(const EventList* list, std::size_t index);
    void decode();

    const EventList* list_ = nullptr;
    std::size_t index_ = 0;   // the event's number
    std::size_t offset_ = 0;  // where the next event's bytes begin
    ScriptEvent current_;
  };

  const_iterator begin() const;
  const_iterator end() const;
  std::vector<ScriptEvent> to_vector() const { return {begin(), end()}; }

  // Reads the event whose bytes begin at `offset` (0 for the first) into `out`, given the time of the event
  // before it (0 for the first); returns where the next one begins. Offsets stay valid as events are added.
  std::size_t read(std::size_t offset, platform::Micros before, ScriptEvent& out) const;

 private:
  std::shared_ptr<std::deque<std::uint8_t>> bytes_;
  std::size_t count_ = 0;
  platform::Micros last_at_ = 0;
};

}  // namespace session

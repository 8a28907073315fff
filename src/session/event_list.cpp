/*
 * Packs script events into one run of bytes and reads them back in order. push_back writes a tag,
 * the time since the previous event, the call and then the fields that kind needs; read takes them
 * in exactly the same order, so the two must change together. Times are stored as differences,
 * which means an event can be decoded only when the time of the one before it is known. The
 * iterator carries that time and the byte offset along as it moves.
 */
#include "session/event_list.h"

#include <stdexcept>

namespace session {
namespace {

// A number as 7 bits a byte, the lowest first, the top bit set on every byte but the last.
void put_number(std::deque<std::uint8_t>& out, std::uint64_t v) {
  // 300 goes out as 0xAC, 0x02: the low seven bits (0x2C) with the top bit set, then the remaining
  // 2.
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
}

// A signed number folded onto the unsigned ones: 0, -1, 1, -2, ... as 0, 1, 2, 3, ...
void put_signed(std::deque<std::uint8_t>& out, std::int64_t v) {
  // The right shift gives all ones for a negative number and zero otherwise, so -3 becomes 5 and 3
  // becomes 6. Small numbers of either sign thus stay short.
  put_number(out, (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}

std::uint64_t get_number(const std::deque<std::uint8_t>& in, std::size_t& at) {
  std::uint64_t v = 0;
  // Ten bytes at most, with shifts 0 to 63, hold 64 bits; a tenth byte that still announces
  // another ends in the exception.
  for (int shift = 0; shift < 64; shift += 7) {
    const std::uint8_t b = in.at(at++);
    v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) return v;
  }
  throw std::logic_error("a packed event's number runs on");
}

std::int64_t get_signed(const std::deque<std::uint8_t>& in, std::size_t& at) {
  const std::uint64_t v = get_number(in, at);
  // The low bit holds the sign: 5 gives 2 ^ -1 = -3, and 6 gives 3 ^ 0 = 3.
  return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

// The tag byte: the event's kind, the input's kind, the button.
std::uint8_t tag_of(const ScriptEvent& ev) {
  // The fields take three, three and two bits. An enumerator above 7, or a button above 3, would
  // spill into its neighbour or be cut off.
  return static_cast<std::uint8_t>((static_cast<unsigned>(ev.kind) << 5) |
                                   (static_cast<unsigned>(ev.input.kind) << 2) |
                                   static_cast<unsigned>(ev.input.button));
}

}  // namespace

EventList::EventList(const std::vector<ScriptEvent>& events) {
  for (const ScriptEvent& ev : events) push_back(ev);
}

EventList::EventList(std::initializer_list<ScriptEvent> events) {
  for (const ScriptEvent& ev : events) push_back(ev);
}

void EventList::push_back(const ScriptEvent& ev) {
  // Copies of the list share the bytes, so a shared buffer is duplicated before the append;
  // otherwise the new event's bytes would also appear in the other copies' buffer.
  if (!bytes_) {
    bytes_ = std::make_shared<std::deque<std::uint8_t>>();
  } else if (bytes_.use_count() > 1) {
    bytes_ = std::make_shared<std::deque<std::uint8_t>>(*bytes_);
  }
  std::deque<std::uint8_t>& out = *bytes_;
  out.push_back(tag_of(ev));
  put_signed(out, ev.at - last_at_);
  // Through 32 bits, a negative call takes five bytes rather than the ten its sign-extended form
  // would need. read casts it back the same way.
  put_number(out, static_cast<std::uint64_t>(static_cast<std::uint32_t>(ev.call)));
  switch (ev.kind) {
    case ScriptEvent::Kind::snap:
      put_number(out, ev.name.size());
      out.insert(out.end(), ev.name.begin(), ev.name.end());
      break;
    case ScriptEvent::Kind::skip:
      put_signed(out, ev.to - ev.at);
      break;
    case ScriptEvent::Kind::input:
      if (ev.input.kind == platform::InputEvent::Kind::key) {
        out.push_back(ev.input.key.ch);
        out.push_back(ev.input.key.scan);
      } else if (ev.input.kind == platform::InputEvent::Kind::mouse_move) {
        put_signed(out, ev.input.x);
        put_signed(out, ev.input.y);
      }
      break;
  }
  last_at_ = ev.at;
  ++count_;
}

std::size_t EventList::read(std::size_t offset, platform::Micros before, ScriptEvent& out) const {
  // There is no buffer before the first push_back, so the list must not be empty here.
  const std::deque<std::uint8_t>& in = *bytes_;
  const std::uint8_t tag = in.at(offset++);
  // Clears what an earlier event left in `out`, since only the fields of this event's kind are
  // filled below.
  out = ScriptEvent{};
  out.kind = static_cast<ScriptEvent::Kind>(tag >> 5);
  out.input.kind = static_cast<platform::InputEvent::Kind>((tag >> 2) & 7);
  out.input.button = static_cast<platform::MouseButton>(tag & 3);
  out.at = before + get_signed(in, offset);
  out.call = static_cast<int>(static_cast<std::uint32_t>(get_number(in, offset)));
  switch (out.kind) {
    case ScriptEvent::Kind::snap: {
      const auto n = static_cast<std::size_t>(get_number(in, offset));
      out.name.assign(in.begin() + static_cast<std::ptrdiff_t>(offset),
                      in.begin() + static_cast<std::ptrdiff_t>(offset + n));
      offset += n;
      break;
    }
    case ScriptEvent::Kind::skip:
      out.to = out.at + get_signed(in, offset);
      break;
    case ScriptEvent::Kind::input:
      if (out.input.kind == platform::InputEvent::Kind::key) {
        out.input.key.ch = in.at(offset++);
        out.input.key.scan = in.at(offset++);
      } else if (out.input.kind == platform::InputEvent::Kind::mouse_move) {
        out.input.x = static_cast<int>(get_signed(in, offset));
        out.input.y = static_cast<int>(get_signed(in, offset));
      }
      break;
  }
  return offset;
}

EventList::const_iterator::const_iterator(const EventList* list, std::size_t index)
    : list_(list), index_(index) {
  decode();
}

void EventList::const_iterator::decode() {
  // At the end nothing is decoded, and `current_` keeps its old content; an end iterator must not
  // be dereferenced for an event.
  if (list_ == nullptr || index_ >= list_->count_) return;
  // `current_` still holds the previous event at this point. Its time is copied out before read
  // overwrites it.
  const platform::Micros before = index_ == 0 ? 0 : current_.at;
  offset_ = list_->read(offset_, before, current_);
}

EventList::const_iterator& EventList::const_iterator::operator++() {
  ++index_;
  decode();
  return *this;
}

EventList::const_iterator EventList::begin() const {
  return const_iterator(this, 0);
}

EventList::const_iterator EventList::end() const {
  return const_iterator(this, count_);
}

}  // namespace session

#include "platform/media/stand_in_pool.h"

#include <algorithm>

namespace platform {

// A size of zero or less gives one slot.
StandInPool::StandInPool(int size) : slots_(static_cast<std::size_t>(std::clamp(size, 1, kSize))) {}

int StandInPool::slotOf(char32_t standIn) const {
  if (standIn < kFirst || standIn >= kFirst + static_cast<char32_t>(given_)) return -1;
  return static_cast<int>(standIn - kFirst);
}

void StandInPool::unlink(int s) {
  // This links the neighbours, or the oldest_ and newest_ ends, past the slot.
  Slot& slot = slots_[static_cast<std::size_t>(s)];
  (slot.prev >= 0 ? slots_[static_cast<std::size_t>(slot.prev)].next : oldest_) = slot.next;
  (slot.next >= 0 ? slots_[static_cast<std::size_t>(slot.next)].prev : newest_) = slot.prev;
  slot.prev = slot.next = -1;
}

void StandInPool::append(int s) {
  Slot& slot = slots_[static_cast<std::size_t>(s)];
  slot.prev = newest_;
  slot.next = -1;
  (newest_ >= 0 ? slots_[static_cast<std::size_t>(newest_)].next : oldest_) = s;
  newest_ = s;
}

int StandInPool::giveBack(long frame, bool box) const {
  for (int s = oldest_; s >= 0; s = slots_[static_cast<std::size_t>(s)].next) {
    const Slot& slot = slots_[static_cast<std::size_t>(s)];
    // In the order of use: from the first used in this frame on, all were (a panel takes none of
    // them); one kept from the last frame by a box may come before.
    if (!box && slot.used >= frame) return -1;
    // A box in frame 5 sets held to 6, which keeps the slot through frame 6; it is free again from
    // frame 7.
    if (slot.held < frame) return s;
  }
  return -1;
}

StandInPool::Given StandInPool::take(char32_t c, long frame, bool box) {
  Given given;
  int s = -1;
  if (const auto it = slotFor_.find(c); it != slotFor_.end()) {
    s = it->second;
    unlink(s);
  } else {
    if (given_ < size()) {
      s = given_++;
    } else {
      s = giveBack(frame, box);
      // When no slot can be given back, the default Given is returned.
      if (s < 0) return given;
      unlink(s);
      given.before = slots_[static_cast<std::size_t>(s)].c;
      slotFor_.erase(given.before);
    }
    Slot& slot = slots_[static_cast<std::size_t>(s)];
    slot.c = c;
    // This clears the previous character's hold.
    slot.held = -1;
    slotFor_.emplace(c, s);
    given.fresh = true;
  }
  Slot& slot = slots_[static_cast<std::size_t>(s)];
  // max keeps a later frame set by keep from being lowered.
  slot.used = std::max(slot.used, frame);
  if (box) slot.held = std::max(slot.held, frame + 1);
  append(s);
  given.standIn = kFirst + static_cast<char32_t>(s);
  return given;
}

void StandInPool::keep(char32_t standIn, long frame) {
  const int s = slotOf(standIn);
  if (s < 0) return;
  Slot& slot = slots_[static_cast<std::size_t>(s)];
  slot.held = std::max(slot.held, frame + 1);
  slot.used = std::max(slot.used, frame);
  unlink(s);
  append(s);
}

char32_t StandInPool::standInFor(char32_t c) const {
  const auto it = slotFor_.find(c);
  return it == slotFor_.end() ? 0 : kFirst + static_cast<char32_t>(it->second);
}

char32_t StandInPool::character(char32_t standIn) const {
  const int s = slotOf(standIn);
  return s < 0 ? 0 : slots_[static_cast<std::size_t>(s)].c;
}

}  // namespace platform

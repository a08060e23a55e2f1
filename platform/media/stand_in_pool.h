// The private-use characters of the Basic Multilingual Plane (U+E000 to U+F8FF) that stand in,
// in the interface's atlas and in its text boxes, for the characters the interface library cannot
// hold as they are (beyond U+FFFF, or private-use themselves): which character each stands for,
// and when a stand-in can be given to another.
//
// There are only 6,400, and a run can meet any number of such characters (a score server's boards
// hold whatever names were sent). So a stand-in is given back, to the next character that needs
// one when none was ever given, once nothing can still draw it or read it back as its character:
//   - drawn: it was used (drawn or measured) in an earlier frame, not this one;
//   - held: no text box held it in this frame or the last (a box drawn in every frame keeps its
//     characters' stand-ins, whichever text is drawn before it), and no box being typed in keeps
//     it (the library's copy of the box's text lives across frames).
// The one given back is the one used longest ago. A box's character comes first: it may take a
// stand-in a panel has drawn in this frame (that panel draws the mark in its place until the
// next), never one a box holds, so a character typed or pasted is not lost while panels draw more
// characters than the pool holds.
#pragma once

#include <unordered_map>
#include <vector>

namespace platform {

class StandInPool {
 public:
  static constexpr char32_t kFirst = 0xE000;
  static constexpr int kSize = 0xF8FF - 0xE000 + 1;

  // A pool of the first `size` stand-ins (fewer than kSize: for tests, so that they are given back
  // soon).
  explicit StandInPool(int size = kSize);

  struct Given {
    char32_t standIn = 0;   // 0: none could be given
    bool fresh = false;     // given to the character now (its glyph is to be made)
    char32_t before = 0;    // the character it stood for until now (0: none)
  };
  // The stand-in of c, used in `frame`, and held in it and the next when `box`: its own, or one
  // given to it.
  Given take(char32_t c, long frame, bool box);
  // The stand-in (if given) is held by a box being typed in, in `frame` and the next: the box
  // keeps the stand-ins of its text so, as the library's copy of it lives across frames.
  void keep(char32_t standIn, long frame);

  // 0 when c has none / the stand-in stands for none.
  char32_t standInFor(char32_t c) const;
  char32_t character(char32_t standIn) const;
  int size() const { return static_cast<int>(slots_.size()); }

 private:
  struct Slot {
    char32_t c = 0;
    long used = -1;  // the last frame it was used or kept in
    long held = -1;  // the last frame a box holds it in
    int prev = -1, next = -1;  // in the order of use, the least recent first
  };
  int slotOf(char32_t standIn) const;
  void unlink(int s);
  void append(int s);
  // The slot to give back for a character of a box or of a panel; -1 when none can be.
  int giveBack(long frame, bool box) const;

  std::vector<Slot> slots_;
  std::unordered_map<char32_t, int> slotFor_;
  int given_ = 0;
  int oldest_ = -1, newest_ = -1;
};

}  // namespace platform

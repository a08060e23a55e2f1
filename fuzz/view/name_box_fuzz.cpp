// A name box, through the real interface library, edited with any bytes: typed and pasted as
// text, mixed with the editing keys, undo and redo, and keys that let the box go. After every
// step the name (once the box has edited it) is valid UTF-8 and holds no more than the box's
// characters; it holds no character that was not put in (a byte that is not UTF-8 is put in as
// U+FFFD) and reads back as the box holds it; a paste over the whole name gives exactly what the
// box takes of it, and an undo right after an edit gives the name before it back, a redo the
// name after it. The box has a small number of stand-ins, and a panel draws characters never
// put in beside it at every step, so stand-ins are given back within each input: what the
// library holds of the name still reads back as the name.
//
// The input: a first byte (bit 0: the tournament's box of 15 characters, else 20), the name the
// box opens with (a length byte, then its bytes), then steps, each an operation byte and what it
// takes:
//   0 type:    a length byte, then the text of one text event
//   1 paste:   a length byte, then the clipboard's bytes
//   2 repeat:  a count byte and a length byte, then a piece pasted 64 × count times over
//   3 replace: as paste, pasted over the whole name (Ctrl+A first)
//   4+ key:    a key byte (see kKeys); its bit 7 adds Shift, bit 6 Ctrl
// An operation byte's bit 7 undoes and redoes the step after it (unless it was an undo or redo).
#include <SDL_scancode.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "names/player_name.h"
#include "platform/media/ui_fonts.h"
#include "platform/media/ui_text_capture.h"
#include "platform/utf8.h"
#include "tests/support/name_box_driver.h"
#include "view/panels/name_box.h"

namespace {

using Box = testsupport::NameBoxDriver;

const int kKeys[] = {SDL_SCANCODE_LEFT,  SDL_SCANCODE_RIGHT,  SDL_SCANCODE_HOME,   SDL_SCANCODE_END,
                     SDL_SCANCODE_DELETE, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_A,  SDL_SCANCODE_C,
                     SDL_SCANCODE_X,     SDL_SCANCODE_V,      SDL_SCANCODE_Z,      SDL_SCANCODE_Y,
                     SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_TAB,   SDL_SCANCODE_KP_ENTER};

void print(const std::string& text) {
  std::fputc('"', stderr);
  for (const unsigned char c : text) std::fprintf(stderr, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02X", c);
  std::fputc('"', stderr);
}

[[noreturn]] void fail(const char* what, const std::string& text, const std::string* expected = nullptr) {
  std::fprintf(stderr, "name box: %s; the name: ", what);
  print(text);
  if (expected) {
    std::fprintf(stderr, ", not ");
    print(*expected);
  }
  std::fputc('\n', stderr);
  std::abort();
}

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string bytes() {
    const size_t n = std::min<size_t>(byte(), size_ - at_);
    std::string text(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return text;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

// The font configuration keeps caches of its own for the whole run, as the tests' main says.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One box for the whole run (the interface and its fonts take a while to set up), with few
  // stand-ins: a box being typed in holds at most its text, the text it opened with and a paste.
  // (Never destroyed at exit: the listeners of drawn text it leaves go before it.)
  constexpr int kStandIns = 96, kPanelCharacters = 96;
  static Box* box = new Box(std::string(), names::kMaxNameCharacters, false, kStandIns);

  Reader in(data, size);
  const int most = in.byte() & 1 ? view::kTournamentNameCharacters : names::kMaxNameCharacters;
  std::set<char32_t> putIn;
  const auto put = [&](const std::string& text) {
    const std::string valid = platform::validUtf8(text);
    for (size_t at = 0; at < valid.size();) putIn.insert(platform::nextCharacter(valid, at));
  };
  const std::string start = in.bytes();
  put(start);
  // The name as the box holds it: the caller's name stays as it was given until the box edits it,
  // and the box holds that as it takes it.
  const auto held = [&](const std::string& name) {
    return name == start ? names::cutToCharacters(platform::printableUtf8(start), most) : name;
  };
  box->restart(start, most);

  for (int steps = 0; in.more() && steps < 64; ++steps) {
    box->drawNewCharacters(kPanelCharacters, putIn);
    const uint8_t op = in.byte();
    const std::string before = box->text();
    std::string expected;
    bool exact = false;
    bool walked = false;  // an undo or a redo
    switch (op & 0x7F) {
      case 0: {
        const std::string typed = in.bytes();
        put(typed.substr(0, typed.find('\0')));
        box->type(typed);
        break;
      }
      case 1: {
        const std::string clip = in.bytes();
        put(clip);
        box->paste(clip);
        break;
      }
      case 2: {
        const int count = 1 + in.byte();
        const std::string piece = in.bytes();
        std::string clip;
        clip.reserve(piece.size() * 64 * static_cast<size_t>(count));
        for (int i = 0; i < 64 * count; ++i) clip += piece;
        // The characters of the paste: those of its first pieces, read from any byte of the first
        // (a character takes at most four bytes, and may begin in one piece and end in another).
        put(piece);
        const std::string pieces = clip.substr(0, 5 * piece.size());
        for (size_t from = 0; from < piece.size(); ++from) {
          size_t at = from;
          putIn.insert(platform::nextCharacter(pieces, at));
        }
        box->paste(std::move(clip));
        break;
      }
      case 3: {
        const std::string clip = in.bytes();
        put(clip);
        box->press(SDL_SCANCODE_A, Box::kCtrl);
        box->paste(clip);
        // What the box takes of it: its first characters, as many as the box holds; nothing of
        // it leaves the name as it was.
        const std::string piece = names::cutToCharacters(platform::printableUtf8(clip), most);
        expected = piece.empty() ? held(before) : piece;
        exact = true;
        break;
      }
      default: {
        const uint8_t key = in.byte();
        const unsigned mods = (key & 0x80 ? Box::kShift : 0) | (key & 0x40 ? Box::kCtrl : 0);
        const int scancode = kKeys[key % (sizeof kKeys / sizeof kKeys[0])];
        box->press(scancode, mods);
        if (scancode == SDL_SCANCODE_V) put(box->clipboard);  // a paste of what was cut or copied
        walked = (mods & Box::kCtrl) && (scancode == SDL_SCANCODE_Z || scancode == SDL_SCANCODE_Y);
        break;
      }
    }
    const std::string after = box->text();
    // (The name the box opened with is the caller's, as it was, until the box edits it.)
    const bool given = after == start;
    if (!given && !names::validUtf8(after)) fail("the name is not valid UTF-8", after);
    if (!given && names::nameCharacters(after) > most)
      fail("the name holds more characters than the box", after);
    for (size_t at = 0; at < after.size();)
      if (!putIn.count(platform::nextCharacter(after, at)))
        fail("the name holds a character that was not put in", after);
    if (platform::typedText(platform::heldText(after)) != after) fail("the name does not read back as held", after);
    if (exact && held(after) != expected)
      fail("a paste over the whole name did not give what the box takes of it", held(after), &expected);
    if (!box->active()) {
      // Return, Esc or Tab let the box go: it is clicked into again.
      box->restart(after, most);
      continue;
    }
    // The library's own copy of the name reads back as the name, whatever stand-ins were given
    // back meanwhile.
    if (const std::string library = box->libraryText(); library != held(after))
      fail("the library's copy of the name reads back otherwise", library, &after);
    if ((op & 0x80) && !walked && after != before) {
      box->press(SDL_SCANCODE_Z, Box::kCtrl);
      const std::string heldBefore = held(before);
      if (held(box->text()) != heldBefore)
        fail("an undo right after an edit did not give the name before it", box->text(), &heldBefore);
      box->press(op & 1 ? SDL_SCANCODE_Y : SDL_SCANCODE_Z, op & 1 ? Box::kCtrl : Box::kCtrl | Box::kShift);
      if (held(box->text()) != held(after)) fail("a redo did not give the name after the edit", box->text(), &after);
    }
  }
  return 0;
}

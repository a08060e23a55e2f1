// A name box (view::nameInput) in a window of the interface, driven headless through the real
// interface library with keys, typed text and a clipboard as the game window hands them over:
// SDL scan codes with modifiers, text the window's event pump routes to the library or past it,
// a clipboard read and written as the window reads and writes it. For the tests and the fuzz
// harness that edit a box as a player does.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/stand_in_pool.h"
#include "platform/media/ui_text_capture.h"

struct ImGuiContext;

namespace platform {
class UiFonts;
}

namespace testsupport {

class NameBoxDriver {
 public:
  static constexpr unsigned kCtrl = 1, kShift = 2;

  // A box holding `text`, of at most `most` characters, given the keyboard. With `glyphs`, the
  // atlas takes the characters drawn between frames, as the game's does (a face looked up and the
  // atlas built again for each new script: slow); without, it only gives the stand-ins, of which
  // there are `standIns`.
  NameBoxDriver(std::string text, int most, bool glyphs = true, int standIns = platform::StandInPool::kSize);
  ~NameBoxDriver();
  NameBoxDriver(const NameBoxDriver&) = delete;
  NameBoxDriver& operator=(const NameBoxDriver&) = delete;

  // A key pressed with modifiers, then let go.
  void press(int scancode, unsigned mods = 0);
  // A key's text typed (one text event, as the window's event pump gets it from the keyboard).
  void type(const std::string& typed);
  // Ctrl+V with `text` on the clipboard.
  void paste(std::string text);
  // The box let go of (a frame without it), given `text` and `most` characters, and the keyboard
  // sent to it again.
  void restart(std::string text, int most);

  const std::string& text() const { return text_; }
  // The text the interface library holds for the box being typed in (its own copy, which the box
  // writes back to text() at each edit), read back as the box reads it; "" when no box is.
  std::string libraryText() const;
  // The text the last frame drew, every string of it in a line of its own.
  std::string drawn() const;
  bool active() const { return active_; }
  int most() const { return most_; }
  platform::UiFonts& fonts() { return *fonts_; }
  std::string clipboard;
  // Text a panel draws in every frame, before the box and after it (as what a score server sent
  // is drawn beside a box): its characters take stand-ins as the box's do.
  std::string panel;
  // Sets `panel` to `count` characters beyond U+FFFF that the panel has not drawn before (of the
  // private-use planes, which no face draws) and that are not in `avoid`.
  void drawNewCharacters(int count, const std::set<char32_t>& avoid);

 private:
  // The interface's atlas, and a record of the text drawn with it.
  struct Recorder : platform::DrawnTextListener {
    void drawnText(const ImFont& font, const char* begin, const char* end) override;
    bool standIns(std::string_view text, std::string* out) override;
    char32_t heldAs(char32_t c) override;
    char32_t heldCharacter(char32_t standIn) const override;
    void keepHeld(char32_t standIn) override;
    platform::UiFonts* fonts = nullptr;
    std::vector<std::string> drawn;
  };

  void frame(const std::vector<std::string>& typed = {}, int scancode = -1, unsigned mods = 0, bool focus = false,
             bool box = true);

  ImGuiContext* context_ = nullptr;
  std::unique_ptr<platform::UiFonts> fonts_;
  Recorder recorder_;
  std::string text_;
  int most_ = 0;
  bool glyphs_ = true;
  bool active_ = false;
  char32_t nextNew_ = 0xF0000;
};

}  // namespace testsupport

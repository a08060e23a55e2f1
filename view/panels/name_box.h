// The rules every box a player types a name into keeps: how many characters it holds, counted
// as a player counts them, and why the name in it would not be taken by the score server. The
// boxes (the player names, the Round Over card, the tournament's name) hold their texts as plain
// strings; these rules sit beside them so that every box says the same thing about a name and
// can be checked without a window.
#pragma once

#include <functional>
#include <string>

#include "names/player_name.h"

namespace view {

// The tournament's name box holds fewer characters than a player's name.
inline constexpr int kTournamentNameCharacters = 15;
// How many of its last edits a name box can undo while it is being typed in.
inline constexpr int kNameBoxUndoSteps = 100;

// `text` whole when `fits` takes it, else its first characters as a player counts them and an
// ellipsis after them: as many characters as `fits` takes, and never fewer than one (a text of
// one character is kept whole), so that a name is never shown as an ellipsis alone. A name too
// wide for its place is cut here, never inside a character.
std::string cutWithEllipsis(const std::string& text, const std::function<bool(const std::string&)>& fits);

// Why the score server will not take a name sent as `sent`, naming the character that stops it
// ("U+0430 CYRILLIC SMALL LETTER A among Latin letters: ..."); empty when it will.
std::string sentNameRefusal(const std::string& sent);
// The line a box shows for that reason: "The score server will not take this name: ...".
std::string refusalLine(const std::string& reason);

// A box's verdict on its text, judged again only when the text changed: the boxes ask for it in
// every frame they are drawn.
class NameVerdict {
 public:
  // Why the name typed will not be taken ("" when it will), judged on what is sent for it:
  // `sentAs(typed)` (the name as the boards carry it).
  const std::string& why(const std::string& typed, std::string (*sentAs)(const std::string&));
  // The rule's own words for the same verdict, without the sentence around them ("U+0430
  // CYRILLIC SMALL LETTER A among Latin letters: ..."), for messages that name the player.
  const std::string& reason(const std::string& typed, std::string (*sentAs)(const std::string&));

 private:
  void judge(const std::string& typed, std::string (*sentAs)(const std::string&));
  bool judged_ = false;
  std::string typed_, why_, reason_;
};

// Drawing (name_box_imgui.cpp, inside a Dear ImGui frame): a one-line text box that holds at
// most `maxCharacters` characters as a player counts them, whatever their bytes (what is typed
// or pasted beyond them is dropped); true when the text changed. `hint` may be null. While it is
// typed in, Ctrl+Z undoes its last edits (up to kNameBoxUndoSteps) and Ctrl+Y or Ctrl+Shift+Z
// redoes them, each edit whole however it was made; a paste it can take nothing of leaves it as
// it was, and a line under it says why.
bool nameInput(const char* id, std::string& text, int maxCharacters, const char* hint = nullptr);
// The line under a box that says why its name will not be taken, in the warning colour, wrapped
// inside what the panel shows (and within `wrapWidth` pixels when given: a panel that takes its
// width from what it holds never wraps wider than the game's window leaves it); nothing when
// `why` is empty.
void nameRefusalLine(const std::string& why, float wrapWidth = 0.0f);
// `text` (a name, or a line that starts with one) as it fits `width` pixels in the current font:
// whole when it fits, else cut to as many whole characters (as the name rule counts them) as fit
// with an ellipsis after them, so that what stands beside it keeps its place; at least its first
// character (cutWithEllipsis), which a place narrower than that shows clipped.
std::string fittedName(const std::string& text, float width);

}  // namespace view

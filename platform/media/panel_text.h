// Messages and texts in the panels drawn with Dear ImGui, wrapped within what a panel shows at any
// size of the game's window.
#pragma once

#include <string>

struct ImVec4;

namespace platform {

// Where a text that starts at the cursor wraps, as ImGui::PushTextWrapPos takes it (the current
// window's content coordinates): `widest` points from the cursor at most (0: no limit), and never
// past the right edge of what the window shows when it is not scrolled sideways. A window that
// sizes itself to what it holds is measured by the room the game's window leaves a panel
// (fitNextPanel's), not by its present width, so that a text never narrows the window holding it.
float messageWrapPos(float widest = 0.0f);

// A message (a status, a note, an explanation) wrapped at messageWrapPos(widest), in `colour` (the
// style's text colour when null).
void wrappedMessage(const std::string& text, const ImVec4* colour = nullptr, float widest = 0.0f);

// A text of lines drawn as a reader expects at any width: a line of running text is a paragraph
// wrapped at the window's edge; an indented line of a key and its meaning parted by two or more
// blanks ("  C, V    fly over the hole") is a row of a table whose keys stand in a column and
// whose meanings wrap beside it; a line that starts with "- " is a list item whose wrapped lines
// stand under its first word.
void flowingText(const std::string& text);

}  // namespace platform

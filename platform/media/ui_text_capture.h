// The text the interface draws, handed to whoever keeps the glyphs of its fonts.
//
// Every string Dear ImGui draws (labels, cells, text fields, the ones panels add to a draw list)
// goes through ImDrawList::AddText. The linker sends the calls made from outside the library's own
// drawing file to the wrappers in ui_text_capture.cpp (-Wl,--wrap, set on the imgui target in
// cmake/Dependencies.cmake); they show the text to the listener of the font's atlas, then draw it
// as the library would. A listener sees a string before it is drawn, so the characters its atlas
// lacks can be added between this frame and the next. Text is drawn (and shown to the listener)
// composed and in drawing order (platform/bidi.h, drawnForm), except in the text field being
// edited.
//
// The library holds 16-bit characters and reads one beyond U+FFFF as U+FFFD. The listener may put
// a character of its atlas in its place (ImFont::CalcTextSizeA is wrapped too, so that the text
// is measured as it is drawn); a character drawn as nothing there is left out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct ImFont;
struct ImFontAtlas;

namespace platform {

class DrawnTextListener {
 public:
  virtual ~DrawnTextListener() = default;
  // [begin, end): UTF-8, drawn with `font` (a font of the atlas listened to).
  virtual void drawnText(const ImFont& font, const char* begin, const char* end) = 0;
  // `text` (UTF-8) with each character a box holds as a stand-in (heldAsStandIn: beyond U+FFFF,
  // or private-use) put as the atlas's character that stands in for it, into *out; false (and
  // *out untouched) when it has none.
  virtual bool standIns(std::string_view text, std::string* out) = 0;
  // For text boxes, which hold 16-bit characters: the atlas's character that stands in for c
  // (heldAsStandIn(c); drawn as c, or as nothing when c is drawn as nothing), given to c when it
  // has none, and held by a box in this frame; 0 when none can be given. A listener without
  // stand-ins holds the Basic Multilingual Plane's characters as themselves.
  virtual char32_t heldAs(char32_t c) { return c < 0x10000 ? c : 0; }
  // The character a stand-in stands for; 0 when it stands for none.
  virtual char32_t heldCharacter(char32_t standIn) const { return standIn < 0x10000 ? 0 : standIn; }
  // A stand-in a box being typed in holds, in this frame and the next: it is not given to
  // another character meanwhile.
  virtual void keepHeld(char32_t /*standIn*/) {}
};

// The listener for the text drawn with the fonts of `atlas`; nullptr stops listening. One listener
// an atlas; the interface's thread only.
void listenToDrawnText(const ImFontAtlas* atlas, DrawnTextListener* listener);

// A text box's text: the interface library holds 16-bit characters and would put U+FFFD in place
// of each character beyond U+FFFF, so a box holds such a character as the stand-in the interface's
// atlas draws it with (heldText), and gives it back when its text is taken (typedText). The
// stand-ins are private-use characters, so a private-use character of the text is held as a
// stand-in of its own too: every private-use character a box holds stands in for another, and
// none is ever read back as a character it was not. Outside the interface (no Dear ImGui context,
// or no listener for its atlas) the text as it is. Bytes that are not UTF-8 are left as they are
// (a box holds only valid UTF-8: platform::printableUtf8).
std::string heldText(std::string_view text);
std::string typedText(std::string_view held);
// Whether a box holds c as a stand-in: a character beyond U+FFFF, or a private-use one of the
// Basic Multilingual Plane (U+E000 to U+F8FF, where the stand-ins are).
constexpr bool heldAsStandIn(char32_t c) { return c >= 0x10000 || (c >= 0xE000 && c <= 0xF8FF); }
// Whether the text holds a character a box holds as a stand-in.
bool holdsStandIns(std::string_view text);
// For the box being typed in, in every frame it is drawn: the library's copy of the text Esc
// gives back keeps its stand-ins through the next frame, so that none stands for another
// character when the box reads it back. (The box holds the stand-ins of the text it shows and
// edits itself, through heldText.)
void keepHeldWhileEdited();

// While a text box draws the text it holds (view::nameInput), with the stand-ins in it already:
// that text is drawn as it is held, the other texts as they are.
class DrawingHeldText {
 public:
  DrawingHeldText(const char* begin, const char* end);
  ~DrawingHeldText();
  DrawingHeldText(const DrawingHeldText&) = delete;
  DrawingHeldText& operator=(const DrawingHeldText&) = delete;
};

// Text typed that the library's boxes cannot hold as it is: characters beyond U+FFFF (which
// they would lose, and take no stand-ins for from the keyboard), private-use characters (which
// they would leave out, or take for stand-ins) and bytes that are not UTF-8 (which they would
// read otherwise than the box). The window's event pump hands every text event here first:
// keepTypedPastTheLibrary keeps such text (true: the library is handed nothing of it), and the
// box being typed in puts it in at its cursor (view::nameInput); what no box took in a frame is
// dropped at the next pump. It is kept as a box takes text (printableUtf8: valid UTF-8, each byte
// that is not made U+FFFD, which the name rule refuses, and then without control characters):
// text that holds control characters goes past the library too, which would keep the C1 ones.
bool keepTypedPastTheLibrary(std::string_view text);
std::string takeTypedForBox();

// The clipboard's text pasted into a box: it goes past the interface library, as typed text with
// characters beyond U+FFFF does (keepTypedPastTheLibrary), so that the box being typed in cuts it
// to the characters it holds as it cuts typed text (takePastedForBox); the library would refuse a
// paste longer than the box's buffer whole, and lose those characters. Any program can put any
// bytes on the clipboard: they are kept as typed text is (printableUtf8), so the line breaks and
// other control characters are left out, as the library leaves them out of a one-line box. Only
// the beginning a box could take is read (kPastedBytes of text kept, from at most
// kPasteBytesRead of the clipboard), so a paste of any length costs no more than a name; a
// beginning cut from more is told so (takePastedForBox's *cut), and the box does not take its
// last character, which may go on past the cut.
// Returns what the library is handed in its place: nothing.
inline constexpr std::size_t kPastedBytes = 8 * 1024;
inline constexpr std::size_t kPasteBytesRead = 64 * 1024;
const char* pasteForBox(std::string_view clipboard);
std::string takePastedForBox(bool* cut = nullptr);

}  // namespace platform

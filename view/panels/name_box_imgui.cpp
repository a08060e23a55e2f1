// The name boxes drawn with Dear ImGui: a text box that keeps its count of characters and its own
// undo and redo, and the warning line under it.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/media/panel_text.h"
#include "platform/media/ui_text_capture.h"
#include "platform/utf8.h"
#include "view/panels/name_box.h"

namespace view {

namespace {

// Room for any name the rule takes as the box holds it, and for as much again typed or pasted
// into it before the edit is cut back to the characters the box holds.
constexpr size_t kNameBufferBytes = 2 * static_cast<size_t>(names::kMaxKeptNameBytes) + 1;
// A paste is read only as far as a box could take it.
static_assert(kNameBufferBytes <= platform::kPastedBytes);

// What a box takes of a text typed or pasted into it, as the box holds it: the text's first
// characters, whole, as many as the box holds (`most`) and as fit in `room` bytes, read as valid
// UTF-8 (a byte that is not is U+FFFD, which the name rule refuses with its reason). Only a
// beginning as long as the room is looked at, so that a paste of any length costs no more than a
// name. `cut`: the text is itself the beginning of a longer one.
std::string fittingText(std::string_view typed, int most, size_t room, bool cut) {
  bool all = false;
  const std::string head = platform::validUtf8Head(typed, room, &all);
  // A beginning cut from a longer text may end inside its last character: that one is not taken.
  const int whole = names::nameCharacters(head) - (all && !cut ? 0 : 1);
  // Held, a character takes no more bytes than typed (a stand-in takes 3).
  return platform::heldText(names::cutToCharacters(head, std::min(most, whole)));
}

// `held` (a box's text as the library holds it, characters beyond U+FFFF as their stand-ins) cut
// to the characters the box holds, as a player counts them.
std::string keptText(const std::string& held, int most) {
  const std::string typed = platform::typedText(held);
  const std::string kept = names::cutToCharacters(typed, most);
  return kept.size() < typed.size() ? platform::heldText(kept) : held;  // a beginning of `held`
}

// A box's text as typed (its own characters, not the stand-ins the library holds for some: those
// can stand for other characters by the time an undo shows the text again), with its cursor and
// selection in code points, which a text and its held form have alike.
struct BoxState {
  std::string typed;
  int cursor = 0, selectionStart = 0, selectionEnd = 0;
};

// How many code points the first `bytes` bytes of a held text (valid UTF-8) hold, and the other way.
int codePointsIn(std::string_view held, int bytes) {
  int points = 0;
  for (int k = 0; k < bytes && k < static_cast<int>(held.size()); ++k)
    if ((static_cast<unsigned char>(held[static_cast<size_t>(k)]) & 0xC0) != 0x80) ++points;
  return points;
}
int bytesOfCodePoints(std::string_view held, int points) {
  size_t at = 0;
  for (int k = 0; k < points && at < held.size(); ++k) platform::nextCharacter(held, at);
  return static_cast<int>(at);
}

BoxState stateOf(const ImGuiInputTextCallbackData& data) {
  // With nothing selected the library leaves both ends of the selection where they last were,
  // which need not be in the text any more: they are kept at the cursor.
  const bool selection = data.HasSelection();
  const std::string_view held(data.Buf, static_cast<size_t>(data.BufTextLen));
  const auto at = [&](int bytes) { return codePointsIn(held, bytes); };
  return {platform::typedText(held), at(data.CursorPos), at(selection ? data.SelectionStart : data.CursorPos),
          at(selection ? data.SelectionEnd : data.CursorPos)};
}

// The box being typed in. The library's own undo list records only the edits the library makes,
// and the box makes some itself (what was pasted or typed past the library, a text cut back to the
// box's characters): an undo of the library's after one of those would point at text no longer
// there. So the box has an undo of its own, in place of the library's: each frame that changed
// its text is one step, however the change was made, and an undo or redo gives back the text with
// the cursor and selection it had. It lasts while the box is being typed in.
struct EditedBox {
  const ImGuiContext* context = nullptr;
  ImGuiID id = 0;
  std::deque<BoxState> states{BoxState{}};  // oldest first
  size_t at = 0;                            // the one the box shows
  std::string note;                         // why the last paste put nothing in
};

EditedBox& editedBox() {
  static EditedBox box;
  return box;
}

// What nameInput hands its callback.
struct BoxCall {
  ImGuiID id = 0;
  int most = 0;
  const std::string* held = nullptr;  // the text before this frame, as the library holds it
};

// `state`, whose text the library holds as `held`.
void show(ImGuiInputTextCallbackData& data, const std::string& held, const BoxState& state) {
  data.DeleteChars(0, data.BufTextLen);
  data.InsertChars(0, held.data(), held.data() + held.size());
  data.CursorPos = bytesOfCodePoints(held, state.cursor);
  data.SelectionStart = bytesOfCodePoints(held, state.selectionStart);
  data.SelectionEnd = bytesOfCodePoints(held, state.selectionEnd);
}

// `text` put in at the cursor, over the selection, as much of it as the box holds; the
// characters after the cursor that no longer fit go (as they go when a letter is typed there).
// The box is left as it was when nothing of the text would go in; then *why says why, for a paste.
void putIn(ImGuiInputTextCallbackData& data, std::string_view text, bool cut, int most, std::string* why) {
  const bool selection = data.HasSelection();
  const int from = selection ? std::min(data.SelectionStart, data.SelectionEnd) : data.CursorPos;
  const int to = selection ? std::max(data.SelectionStart, data.SelectionEnd) : data.CursorPos;
  const size_t room = static_cast<size_t>(data.BufSize - 1 - (data.BufTextLen - (to - from)));
  const std::string piece = fittingText(text, most, room, cut);
  const std::string held(data.Buf, static_cast<size_t>(data.BufTextLen));
  const std::string after = held.substr(0, static_cast<size_t>(from)) + piece + held.substr(static_cast<size_t>(to));
  if (piece.empty() || keptText(after, most) == held) {
    if (why && piece.empty())
      *why = room >= 4 * static_cast<size_t>(names::kMaxCharacterCodePoints)
                 ? "Nothing was pasted: its first character holds more than " +
                       std::to_string(names::kMaxCharacterCodePoints) +
                       " code points, more than a character of any script needs."
                 : std::string("Nothing was pasted: the box has no room left for its first character.");
    else if (why)
      *why = "Nothing was pasted: the box holds " + std::to_string(most) + " characters.";
    return;
  }
  data.DeleteChars(from, to - from);
  data.InsertChars(from, piece.data(), piece.data() + piece.size());
}

// Dear ImGui limits a box's bytes only: after each edit the text is cut back to the characters
// the box holds. The box holds characters beyond U+FFFF as their stand-ins (platform::heldText):
// they are counted as the characters they stand for.
void keepCharacters(ImGuiInputTextCallbackData& data, int most) {
  const std::string held(data.Buf, static_cast<size_t>(data.BufTextLen));
  const std::string kept = keptText(held, most);
  if (kept.size() < held.size())
    data.DeleteChars(static_cast<int>(kept.size()), static_cast<int>(held.size() - kept.size()));
}

bool pressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key)); }

// Called in every frame the box is typed in, after the library's own edit of the frame.
int editBox(ImGuiInputTextCallbackData* data) {
  const BoxCall& call = *static_cast<const BoxCall*>(data->UserData);
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  EditedBox& box = editedBox();
  if (box.context != &g || box.id != call.id || g.ActiveIdIsJustActivated) {
    // A box just given the keyboard: its edits start from the text it had.
    BoxState start = stateOf(*data);
    if (const std::string given = platform::typedText(*call.held); start.typed != given) {
      const int end = codePointsIn(*call.held, static_cast<int>(call.held->size()));
      start = {given, end, end, end};
    }
    box = EditedBox{&g, call.id, {std::move(start)}, 0, {}};
  }

  // What was typed with characters beyond U+FFFF, or pasted, which the library lets through only
  // this way (it would refuse the whole of a paste longer than its buffer).
  bool changed = data->EventFlag == ImGuiInputTextFlags_CallbackEdit;
  if (const std::string typed = platform::takeTypedForBox(); !typed.empty()) {
    putIn(*data, typed, false, call.most, nullptr);
    changed = true;
  }
  std::string why;
  bool cut = false;
  if (const std::string pasted = platform::takePastedForBox(&cut); !pasted.empty()) {
    putIn(*data, pasted, cut, call.most, &why);
    changed = true;
  }
  if (changed) keepCharacters(*data, call.most);

  BoxState now = stateOf(*data);
  if (now.typed != box.states[box.at].typed) {
    box.states.resize(box.at + 1);
    box.states.push_back(std::move(now));
    if (box.states.size() > static_cast<size_t>(kNameBoxUndoSteps) + 1) box.states.pop_front();
    box.at = box.states.size() - 1;
    box.note.clear();
  } else {
    box.states[box.at] = std::move(now);  // the cursor and selection the text has now
  }
  if (!why.empty()) box.note = why;

  // The keys the library binds to its undo and redo (Ctrl+Z; Ctrl+Y, Ctrl+Shift+Z), read as it
  // reads its keys: not in the frame the box is given the keyboard.
  if (g.ActiveIdIsJustActivated) return 0;
  const ImGuiIO& io = ImGui::GetIO();
  const bool ctrl = io.KeyMods == ImGuiKeyModFlags_Ctrl;
  const bool ctrlShift = io.KeyMods == (ImGuiKeyModFlags_Ctrl | ImGuiKeyModFlags_Shift);
  const bool undo = ctrl && pressed(ImGuiKey_Z);
  const bool redo = (ctrl && pressed(ImGuiKey_Y)) || (ctrlShift && pressed(ImGuiKey_Z));
  const size_t to = undo && box.at > 0 ? box.at - 1 : redo && box.at + 1 < box.states.size() ? box.at + 1 : box.at;
  // Every state the box held fitted its buffer; one that would not (a buffer made smaller
  // meanwhile) is not shown.
  if (to == box.at) return 0;
  if (const std::string held = platform::heldText(box.states[to].typed);
      held.size() < static_cast<size_t>(data->BufSize)) {
    box.at = to;
    show(*data, held, box.states[to]);
    box.note.clear();
  }
  return 0;
}

}  // namespace

bool nameInput(const char* id, std::string& text, int maxCharacters, const char* hint) {
  // Whatever the text came from (the profile, a file, a server), the box holds it as it takes
  // typed text: valid UTF-8 (the library reads bytes that are not otherwise than the box does, and
  // would lose its place in them), without control characters (a zero byte would end it there),
  // and no more characters than it holds (what it shows is what an edit keeps).
  const std::string held =
      platform::heldText(names::cutToCharacters(platform::printableUtf8(text), maxCharacters));
  std::vector<char> buffer(std::max(kNameBufferBytes, held.size() + 1), '\0');
  held.copy(buffer.data(), buffer.size() - 1);
  BoxCall call{ImGui::GetID(id), maxCharacters, &held};
  // The library's undo is off: the box answers its keys itself (editBox).
  const ImGuiInputTextFlags flags =
      ImGuiInputTextFlags_CallbackEdit | ImGuiInputTextFlags_CallbackAlways | ImGuiInputTextFlags_NoUndoRedo;
  bool edited = false;
  {
    const platform::DrawingHeldText drawing(buffer.data(), buffer.data() + buffer.size());
    edited = hint ? ImGui::InputTextWithHint(id, hint, buffer.data(), buffer.size(), flags, editBox, &call)
                  : ImGui::InputText(id, buffer.data(), buffer.size(), flags, editBox, &call);
  }
  // Being typed in, the box keeps the text Esc gives back until it is drawn again.
  if (ImGui::GetActiveID() == call.id) platform::keepHeldWhileEdited();
  // A paste the box took nothing of is told under it, as a name it will not take is.
  if (const EditedBox& box = editedBox();
      box.context == ImGui::GetCurrentContext() && box.id == call.id && !box.note.empty())
    nameRefusalLine(box.note);
  if (!edited) return false;
  text = names::cutToCharacters(platform::typedText(buffer.data()), maxCharacters);
  return true;
}

void nameRefusalLine(const std::string& why, float wrapWidth) {
  if (why.empty()) return;
  const ImVec4 warning(1.0f, 0.55f, 0.35f, 1.0f);
  platform::wrappedMessage(why, &warning, wrapWidth);
}

std::string fittedName(const std::string& text, float width) {
  auto measure = [](const std::string& t) { return ImGui::CalcTextSize(t.c_str(), t.c_str() + t.size()).x; };
  const float whole = measure(text);
  if (whole <= width) return text;
  // A panel draws its names in every frame: a name cut once for its place (in this font, at this
  // size; its whole width changes with the glyphs the atlas has) is kept, not cut again.
  using Key = std::tuple<const ImFont*, float, float, float, std::string>;
  static std::map<Key, std::string> kept;
  Key key{ImGui::GetFont(), ImGui::GetFontSize(), width, whole, text};
  if (const auto it = kept.find(key); it != kept.end()) return it->second;
  std::string cut = cutWithEllipsis(text, [&](const std::string& t) { return measure(t) <= width; });
  if (kept.size() >= 256) kept.clear();
  kept.emplace(std::move(key), cut);
  return cut;
}

}  // namespace view

// A name box edited as a player edits it, through the real interface library with keys and text
// as the game window hands them over: thousands of random keys (typing in several scripts, an
// emoji and an emoji family, an accent typed apart; pastes of any length; Shift selections,
// Ctrl+A, cursor moves, Delete, Backspace, Ctrl+X, Ctrl+C, Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z). After
// every key the name is valid UTF-8 and holds no more than the box's characters, and undo and
// redo give back exactly the texts the box held before and after each edit, however it was made.
#include <SDL_scancode.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <deque>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "names/player_name.h"
#include "platform/media/ui_fonts.h"
#include "platform/media/ui_text_capture.h"
#include "tests/names/name_table.h"
#include "view/panels/name_box.h"

namespace {

constexpr unsigned kCtrl = 1, kShift = 2;

// One name box in a window of the interface, the keyboard sent to it.
class Box {
 public:
  Box(std::string text, int most) : text_(std::move(text)), most_(most) {
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(800, 600);
    fonts_ = std::make_unique<platform::UiFonts>(*io.Fonts);
    recorder_.fonts = fonts_.get();
    platform::listenToDrawnText(io.Fonts, &recorder_);
    // The keys as the game window's interface backend maps them (SDL scan codes).
    const std::pair<ImGuiKey, int> keys[] = {
        {ImGuiKey_Tab, SDL_SCANCODE_TAB},       {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
        {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT}, {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
        {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN}, {ImGuiKey_PageUp, SDL_SCANCODE_PAGEUP},
        {ImGuiKey_PageDown, SDL_SCANCODE_PAGEDOWN}, {ImGuiKey_Home, SDL_SCANCODE_HOME},
        {ImGuiKey_End, SDL_SCANCODE_END},       {ImGuiKey_Insert, SDL_SCANCODE_INSERT},
        {ImGuiKey_Delete, SDL_SCANCODE_DELETE}, {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
        {ImGuiKey_Space, SDL_SCANCODE_SPACE},   {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
        {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE}, {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER},
        {ImGuiKey_A, SDL_SCANCODE_A},           {ImGuiKey_C, SDL_SCANCODE_C},
        {ImGuiKey_V, SDL_SCANCODE_V},           {ImGuiKey_X, SDL_SCANCODE_X},
        {ImGuiKey_Y, SDL_SCANCODE_Y},           {ImGuiKey_Z, SDL_SCANCODE_Z},
    };
    for (const auto& [key, scancode] : keys) io.KeyMap[key] = scancode;
    // The clipboard as the game window hands it to the library and takes it back.
    io.ClipboardUserData = &clipboard;
    io.GetClipboardTextFn = [](void* text) { return platform::pasteForBox(*static_cast<std::string*>(text)); };
    io.SetClipboardTextFn = [](void* text, const char* copied) {
      *static_cast<std::string*>(text) = platform::typedText(copied ? copied : "");
    };
    frame({}, -1, 0, true);  // the keyboard sent to the box, as a click or Tab sends it
    frame();
  }
  ~Box() {
    ImGui::SetCurrentContext(context_);
    fonts_.reset();
    ImGui::DestroyContext(context_);
  }

  // A key pressed with modifiers, then let go.
  void press(int scancode, unsigned mods = 0) {
    frame({}, scancode, mods);
    frame();
  }
  // A key's text typed (one text event, as the window's event pump gets it from the keyboard).
  void type(const std::string& typed) { frame({typed}); }
  void paste(const std::string& text) {
    clipboard = text;
    press(SDL_SCANCODE_V, kCtrl);
  }

  const std::string& text() const { return text_; }
  // The text the last frame drew, every string of it in a line of its own.
  std::string drawn() const {
    std::string all;
    for (const std::string& t : recorder_.drawn) all += t + "\n";
    return all;
  }
  bool active() const { return active_; }
  int most() const { return most_; }
  std::string clipboard;

 private:
  // The interface's atlas, and a record of the text drawn with it.
  struct Recorder : platform::DrawnTextListener {
    void drawnText(const ImFont& font, const char* begin, const char* end) override {
      drawn.emplace_back(begin, end);
      fonts->drawnText(font, begin, end);
    }
    bool standIns(std::string_view text, std::string* out) override { return fonts->standIns(text, out); }
    char32_t heldAs(char32_t c) override { return fonts->heldAs(c); }
    char32_t heldCharacter(char32_t standIn) const override { return fonts->heldCharacter(standIn); }
    platform::UiFonts* fonts = nullptr;
    std::vector<std::string> drawn;
  };

  void frame(const std::vector<std::string>& typed = {}, int scancode = -1, unsigned mods = 0, bool focus = false) {
    ImGui::SetCurrentContext(context_);
    fonts_->refresh();
    recorder_.drawn.clear();
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = 1.0f / 60.0f;
    for (bool& down : io.KeysDown) down = false;
    if (scancode >= 0) io.KeysDown[scancode] = true;
    io.KeyCtrl = (mods & kCtrl) != 0;
    io.KeyShift = (mods & kShift) != 0;
    io.KeyAlt = io.KeySuper = false;
    // The window's event pump: what holds characters beyond U+FFFF goes past the library.
    platform::takeTypedForBox();
    for (const std::string& t : typed)
      if (platform::beyondPlane(t))
        platform::keepTypedForBox(t);
      else
        io.AddInputCharactersUTF8(t.c_str());
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(780, 200));
    ImGui::Begin("Names");
    ImGui::SetNextItemWidth(-1.0f);
    if (focus) ImGui::SetKeyboardFocusHere();
    view::nameInput("##name", text_, most_);
    active_ = ImGui::GetActiveID() == ImGui::GetID("##name");
    ImGui::End();
    ImGui::Render();
  }

  ImGuiContext* context_ = nullptr;
  std::unique_ptr<platform::UiFonts> fonts_;
  Recorder recorder_;
  std::string text_;
  int most_ = 0;
  bool active_ = false;
};

// What a player types, a key's text at a time: Latin, "Zoë", Tamil, an emoji, a family, an
// accent typed apart from its letter, a blank.
const std::vector<std::string>& typedPieces() {
  static const std::vector<std::string> pieces = {
      "a", "b", "k", "Q", "x", "Z", "o", "\u00eb", "\u0ba4", "\u0bae", "\u0bbf", "\u0bb4", "\u0bcd",
      "\U0001F600", nametable::kFamily, "e", "\u0301", " ", "-"};
  return pieces;
}

// What the clipboard holds: short names, texts far longer than a box, line breaks, a letter with
// more marks than a box has room for, nothing at all.
std::string clipboardText(std::mt19937& random) {
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const auto& pieces = typedPieces();
  switch (below(10)) {
    case 0: return "Q";
    case 1: return "Zo\u00eb";
    case 2: return "\u0ba4\u0bae\u0bbf\u0bb4\u0bcd";
    case 3: return nametable::repeated(nametable::kFamily, 1 + below(30));
    case 4: return "Ann\nLee\r\n\tBo";
    case 5: return below(2) ? std::string() : std::string("\n\t");
    case 6: return "a" + nametable::repeated("\u0301", 10000);
    case 7: {
      std::string long_;
      for (int i = 0, n = 20 + below(12000); i < n; ++i) long_ += static_cast<char>('a' + below(26));
      return long_;
    }
    default: {
      std::string mixed;
      for (int i = 0, n = 1 + below(40); i < n; ++i) mixed += pieces[static_cast<size_t>(below(static_cast<int>(pieces.size())))];
      return mixed;
    }
  }
}

// The texts a box went through, as its undo and redo walk them: each edit a step.
struct Steps {
  std::vector<std::string> texts;
  size_t at = 0;
  void edited(const std::string& text) {
    if (text == texts[at]) return;
    texts.resize(at + 1);
    texts.push_back(text);
    ++at;
    if (texts.size() > static_cast<size_t>(view::kNameBoxUndoSteps) + 1) {
      texts.erase(texts.begin());
      --at;
    }
  }
  const std::string& undone() {
    if (at > 0) --at;
    return texts[at];
  }
  const std::string& redone() {
    if (at + 1 < texts.size()) ++at;
    return texts[at];
  }
};

// One run of `count` random keys from `seed`; "" when every check held, else what failed, with
// the keys that led to it.
std::string randomRun(unsigned seed, int count, std::string start, int most) {
  std::mt19937 random(seed);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  Box box(start, most);
  Steps steps{{box.text()}, 0};
  std::deque<std::string> lastKeys;
  bool undoAfterPaste = false;
  std::string beforePaste;
  int edits = 0, walks = 0, pastes = 0;  // keys that changed the name
  for (int i = 0; i < count; ++i) {
    const std::string before = box.text();
    std::string key;
    std::string expected;
    bool walk = false;  // an undo or redo: the text it must give is `expected`
    bool pasted = false;
    int choice = undoAfterPaste ? 0 : below(100);
    if (choice < 15) {
      key = "Ctrl+Z";
      if (undoAfterPaste) key += " (after a paste)";
      box.press(SDL_SCANCODE_Z, kCtrl);
      expected = steps.undone();
      walk = true;
      if (undoAfterPaste && box.text() != beforePaste)
        return "an undo right after a paste gave \"" + box.text() + "\", not the text before the paste \"" +
               beforePaste + "\" (seed " + std::to_string(seed) + ", key " + std::to_string(i) + ")";
    } else if (choice < 23) {
      const bool y = below(2) == 0;
      key = y ? "Ctrl+Y" : "Ctrl+Shift+Z";
      box.press(y ? SDL_SCANCODE_Y : SDL_SCANCODE_Z, y ? kCtrl : kCtrl | kShift);
      expected = steps.redone();
      walk = true;
    } else if (choice < 53) {
      const auto& pieces = typedPieces();
      const std::string typed = pieces[static_cast<size_t>(below(static_cast<int>(pieces.size())))];
      key = "type \"" + typed + "\"";
      box.type(typed);
    } else if (choice < 61) {
      const std::string clip = clipboardText(random);
      key = "paste " + (clip.size() > 40 ? std::to_string(clip.size()) + " bytes" : "\"" + clip + "\"");
      box.paste(clip);
      pasted = true;
    } else if (choice < 76) {
      static const int moves[] = {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_HOME, SDL_SCANCODE_END};
      const int move = moves[below(4)];
      const unsigned mods = (below(2) ? kShift : 0) | (below(5) == 0 ? kCtrl : 0);
      key = std::string(mods & kCtrl ? "Ctrl+" : "") + (mods & kShift ? "Shift+" : "") +
            (move == SDL_SCANCODE_LEFT ? "Left" : move == SDL_SCANCODE_RIGHT ? "Right" : move == SDL_SCANCODE_HOME ? "Home" : "End");
      box.press(move, mods);
    } else if (choice < 80) {
      key = "Ctrl+A";
      box.press(SDL_SCANCODE_A, kCtrl);
    } else if (choice < 86) {
      key = "Delete";
      box.press(SDL_SCANCODE_DELETE);
    } else if (choice < 94) {
      const bool word = below(4) == 0;
      key = word ? "Ctrl+Backspace" : "Backspace";
      box.press(SDL_SCANCODE_BACKSPACE, word ? kCtrl : 0);
    } else if (choice < 98) {
      key = "Ctrl+X";
      box.press(SDL_SCANCODE_X, kCtrl);
    } else {
      key = "Ctrl+C";
      box.press(SDL_SCANCODE_C, kCtrl);
    }
    lastKeys.push_back(key);
    if (lastKeys.size() > 12) lastKeys.pop_front();
    undoAfterPaste = false;

    const std::string& now = box.text();
    std::string fault;
    if (!box.active())
      fault = "the box let the keyboard go";
    else if (!names::validUtf8(now))
      fault = "the name is not valid UTF-8";
    else if (names::nameCharacters(now) > most)
      fault = "the name holds " + std::to_string(names::nameCharacters(now)) + " characters";
    else if (now.find("\xef\xbf\xbd") != std::string::npos)
      fault = "a character was lost to U+FFFD";
    else if (walk && now != expected)
      fault = "it gave \"" + now + "\", not \"" + expected + "\"";
    if (!fault.empty()) {
      std::ostringstream out;
      out << "seed " << seed << ", key " << i << " (" << key << "): " << fault << "; before it: \"" << before
          << "\"; the last keys:";
      for (const std::string& k : lastKeys) out << " [" << k << "]";
      return out.str();
    }
    if (now != before) ++(walk ? walks : pasted ? pastes : edits);
    if (!walk) steps.edited(now);
    // Every other paste that changed the name is undone at once.
    if (pasted && now != before && below(2) == 0) {
      undoAfterPaste = true;
      beforePaste = before;
    }
  }
  // The keys reached the box: the run edited the name, pasted into it and walked its edits.
  if (edits < count / 5 || walks < count / 20 || pastes < count / 50)
    return "seed " + std::to_string(seed) + ": " + std::to_string(edits) + " edits, " + std::to_string(pastes) +
           " pastes and " + std::to_string(walks) + " undos or redos changed the name";
  return std::string();
}

TEST(NameBoxEditing, ThousandsOfRandomKeysKeepTheNameWholeAndUndoRedoWalkItsEdits) {
  struct Run {
    unsigned seed;
    int keys;
    const char* start;
    int most;
  } runs[] = {
      {1, 1000, "Player1", names::kMaxNameCharacters},
      {2, 1000, "Player3", names::kMaxNameCharacters},
      {3, 1000, "", names::kMaxNameCharacters},
      {4, 1000, "Jo", view::kTournamentNameCharacters},
  };
  for (const Run& r : runs) EXPECT_EQ(randomRun(r.seed, r.keys, r.start, r.most), "");
}

// A paste the box can hold nothing of leaves it as it was, its selection too, and the box says
// why under it, as it says why it will not take a name typed; the next edit takes the note away.
// What the box can hold of a paste goes in as one edit, which one undo takes back.
TEST(NameBoxEditing, APasteTheBoxHoldsNothingOfLeavesItAsItWasAndSaysWhy) {
  const std::string marks = "a" + nametable::repeated("\u0301", 10000);
  const std::string full = nametable::repeated(nametable::kFamily, 20);
  struct Case {
    const char* what;
    std::string name, clipboard;
    bool selectAll;
    std::string note;  // "": no note
  } cases[] = {
      {"a letter with 10,000 marks over the selected name", "Player3", marks, true,
       "Nothing was pasted: its first character holds more than 10 code points"},
      {"a letter with 10,000 marks at the cursor", "Player3", marks, false,
       "Nothing was pasted: its first character holds more than 10 code points"},
      {"letters after a full box's last character", full, "xy", false, "Nothing was pasted: the box holds 20 characters."},
      {"an empty clipboard over the selected name", "Player3", "", true, ""},
      {"line breaks alone", "Player3", "\r\n\t", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Box box(c.name, names::kMaxNameCharacters);
    box.press(c.selectAll ? SDL_SCANCODE_A : SDL_SCANCODE_END, c.selectAll ? kCtrl : 0);
    box.paste(c.clipboard);
    EXPECT_EQ(box.text(), c.name);
    if (c.note.empty())
      EXPECT_EQ(box.drawn().find("Nothing was pasted"), std::string::npos) << box.drawn();
    else
      EXPECT_NE(box.drawn().find(c.note), std::string::npos) << box.drawn();
    // The selection is still there: a letter typed takes its place.
    box.type("Q");
    EXPECT_EQ(box.text(), c.selectAll ? "Q" : c.name == full ? full : c.name + "Q");
    if (box.text() != c.name) {
      EXPECT_EQ(box.drawn().find("Nothing was pasted"), std::string::npos) << "the note goes with the next edit";
    }
  }

  // What fits goes in as one edit, over the selection: one undo gives the name back, its
  // selection with it; one redo the paste again.
  Box box("Player1", names::kMaxNameCharacters);
  box.press(SDL_SCANCODE_END);
  for (const char* typed : {"a", "b", "c"}) box.type(typed);
  box.press(SDL_SCANCODE_A, kCtrl);
  box.paste("Q");
  EXPECT_EQ(box.text(), "Q");
  box.press(SDL_SCANCODE_Z, kCtrl);
  EXPECT_EQ(box.text(), "Player1abc");
  box.type("R");
  EXPECT_EQ(box.text(), "R") << "the name came back selected, as it was before the paste";
  box.press(SDL_SCANCODE_Z, kCtrl);
  box.press(SDL_SCANCODE_Z, kCtrl);
  EXPECT_EQ(box.text(), "Player1ab");
  box.press(SDL_SCANCODE_Y, kCtrl);
  box.press(SDL_SCANCODE_Z, kCtrl | kShift);
  EXPECT_EQ(box.text(), "R");
  // An emoji typed is one edit too.
  Box emoji("Player3", names::kMaxNameCharacters);
  emoji.press(SDL_SCANCODE_END);
  for (const char* typed : {"a", "b", "\U0001F600"}) emoji.type(typed);
  emoji.press(SDL_SCANCODE_Z, kCtrl);
  EXPECT_EQ(emoji.text(), "Player3ab");
}

}  // namespace

// A name box edited as a player edits it, through the real interface library with keys and text
// as the game window hands them over: thousands of random keys (typing in several scripts, an
// emoji and an emoji family, an accent typed apart; pastes of any length; Shift selections,
// Ctrl+A, cursor moves, Delete, Backspace, Ctrl+X, Ctrl+C, Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z). After
// every key the name is valid UTF-8, holds no more than the box's characters and no character
// that was not put in (a byte that is not UTF-8 is put in as U+FFFD), and undo and redo give back
// exactly the texts the box held before and after each edit, however it was made. The box has few
// stand-ins, and a panel draws characters never put in beside it at every key, so that stand-ins
// are given back all through a run: none is read back as another's character.
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "names/player_name.h"
#include "platform/utf8.h"
#include "tests/names/name_table.h"
#include "tests/support/name_box_driver.h"
#include "view/panels/name_box.h"

namespace {

using Box = testsupport::NameBoxDriver;
constexpr unsigned kCtrl = Box::kCtrl, kShift = Box::kShift;

// What a player types, a key's text at a time: Latin, "Zoë", Tamil, an emoji, a family, an
// accent typed apart from its letter, a blank; private-use characters (the first is the stand-in
// the box makes first), and a byte that is not UTF-8, as an input method may send them.
const std::vector<std::string>& typedPieces() {
  static const std::vector<std::string> pieces = {
      "a", "b", "k", "Q", "x", "Z", "o", "\u00eb", "\u0ba4", "\u0bae", "\u0bbf", "\u0bb4", "\u0bcd",
      "\U0001F600", nametable::kFamily, "e", "\u0301", " ", "-", "\uE000", "\uF8FF", "\xF3"};
  return pieces;
}

// What the clipboard holds: short names, texts far longer than a box, line breaks, a letter with
// more marks than a box has room for, nothing at all; bytes that are not UTF-8, any bytes at all,
// private-use characters among characters beyond U+FFFF.
std::string clipboardText(std::mt19937& random) {
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const auto& pieces = typedPieces();
  switch (below(13)) {
    case 10: return below(2) ? std::string("\xFF") : std::string("S\xF3'f\xA7");
    case 11: {
      std::string bytes;
      for (int i = 0, n = 1 + below(60); i < n; ++i) bytes += static_cast<char>(below(256));
      return bytes;
    }
    case 12: return below(2) ? std::string("\uE000") : "\U0001F600\uE000\uE001" + nametable::kFamily + "\uE002";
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
  // The panel changes every few keys (the atlas is built again for every new character), each
  // time taking the stand-ins of what is no longer shown: the box's characters typed over, cut or
  // undone, which an undo, a redo or a paste then brings back.
  constexpr int kStandIns = 48, kPanelCharacters = 24, kKeysAPanel = 16;
  Box box(start, most, true, kStandIns);
  Steps steps{{box.text()}, 0};
  std::deque<std::string> lastKeys;
  bool undoAfterPaste = false;
  std::string beforePaste;
  int edits = 0, walks = 0, pastes = 0;  // keys that changed the name
  // Every character put in (valid UTF-8 as the box reads it): the name holds no other.
  std::set<char32_t> putIn;
  const auto put = [&](const std::string& text) {
    const std::string valid = platform::validUtf8(text);
    for (size_t at = 0; at < valid.size();) putIn.insert(platform::nextCharacter(valid, at));
  };
  put(start);
  for (int i = 0; i < count; ++i) {
    if (i % kKeysAPanel == 0) box.drawNewCharacters(kPanelCharacters, putIn);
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
      put(typed);
      box.type(typed);
    } else if (choice < 61) {
      const std::string clip = clipboardText(random);
      key = "paste " + (clip.size() > 40 ? std::to_string(clip.size()) + " bytes" : "\"" + clip + "\"");
      put(clip);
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
      box.clipboard = "\x01";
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
    else if (walk && now != expected)
      fault = "it gave \"" + now + "\", not \"" + expected + "\"";
    else if (key == "Ctrl+C" && now.find(box.clipboard) == std::string::npos)
      fault = "a copy gave \"" + box.clipboard + "\", which it does not hold";
    else if (const std::string library = box.libraryText(); library != now)
      fault = "the library's copy reads back as \"" + library + "\"";
    for (size_t at = 0; fault.empty() && at < now.size();)
      if (const char32_t c = platform::nextCharacter(now, at); !putIn.count(c)) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        fault = std::string("it holds ") + code + ", which no key put in";
      }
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

// Whatever reaches a box is held as valid UTF-8, each byte that is not as U+FFFD (which the name
// rule refuses), and no edit after it loses the box's place in its text; a private-use character
// is held as itself, never as the character beyond U+FFFF whose stand-in it matches.
TEST(NameBoxEditing, BytesThatAreNotUtf8AndPrivateUseCharactersAreTakenAsTheyRead) {
  const std::string fffd = "\uFFFD";
  // Pasted over the selected name, twice, then undone and pasted again.
  for (const std::string& bytes : {std::string("\xFF"), std::string("S\xF3'f\xA7")}) {
    SCOPED_TRACE(bytes);
    const std::string once = platform::validUtf8(bytes);
    Box box("Player1", names::kMaxNameCharacters);
    box.press(SDL_SCANCODE_A, kCtrl);
    box.paste(bytes);
    EXPECT_EQ(box.text(), once);
    box.paste(bytes);
    EXPECT_EQ(box.text(), once + once);
    box.press(SDL_SCANCODE_Z, kCtrl);
    box.paste(bytes);
    EXPECT_EQ(box.text(), once + once);
    box.press(SDL_SCANCODE_Z, kCtrl);
    box.press(SDL_SCANCODE_Z, kCtrl);
    EXPECT_EQ(box.text(), "Player1");
    box.type("Q");
    EXPECT_EQ(box.text(), "Q") << "the name came back selected";
    EXPECT_NE(names::judgeName(once).why.find("U+FFFD"), std::string::npos) << names::judgeName(once).why;
  }
  // Typed, as an input method may send them, at the cursor.
  Box typed("Jo", names::kMaxNameCharacters);
  typed.press(SDL_SCANCODE_END);
  typed.type("\xF3");
  typed.type("e");
  EXPECT_EQ(typed.text(), "Jo" + fffd + "e");

  // A name kept in bytes that are not UTF-8 opens as the box reads it, and is edited from there.
  Box kept("\xFF" "ab\xFE", names::kMaxNameCharacters);
  EXPECT_NE(kept.drawn().find(fffd + "ab" + fffd), std::string::npos) << kept.drawn();
  kept.press(SDL_SCANCODE_END);
  kept.type("c");
  EXPECT_EQ(kept.text(), fffd + "ab" + fffd + "c");
  kept.press(SDL_SCANCODE_Z, kCtrl);
  EXPECT_EQ(kept.text(), fffd + "ab" + fffd);
  // So is one with control characters, which the box leaves out as it leaves them out of a paste
  // (a zero byte would end its text there).
  Box control(std::string("E\0r\to", 5), names::kMaxNameCharacters);
  control.press(SDL_SCANCODE_END);
  control.type("x");
  EXPECT_EQ(control.text(), "Erox");
  // C1 control characters as well, pasted (drawn, U+0085 would look like an ellipsis) or typed.
  control.paste("a\u0085f\u009F");
  control.type("\u0080");
  control.type("\u0085g");
  EXPECT_EQ(control.text(), "Eroxafg");
  // A name given longer than the box holds is shown as what an edit keeps of it.
  Box longer("Abcdefghijklmnopqrstuvwxyz", view::kTournamentNameCharacters);
  longer.clipboard.clear();
  longer.press(SDL_SCANCODE_C, kCtrl);
  EXPECT_EQ(longer.clipboard, "Abcdefghijklmno");

  // U+E000 is the first stand-in the box makes (here for 😀): pasted or typed after it, it is
  // still U+E000, and so are the others of its block.
  for (const bool paste : {true, false}) {
    SCOPED_TRACE(paste ? "pasted" : "typed");
    Box box("Player1", names::kMaxNameCharacters);
    box.press(SDL_SCANCODE_END);
    for (const std::string& c : {std::string("\U0001F600"), std::string("\uE000"), std::string("\uE001")}) {
      if (paste)
        box.paste(c);
      else
        box.type(c);
    }
    EXPECT_EQ(box.text(), "Player1\U0001F600\uE000\uE001");
    box.press(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(box.text(), "Player1\U0001F600\uE000");
    EXPECT_NE(names::judgeName(box.text()).why.find("U+E000"), std::string::npos) << names::judgeName(box.text()).why;
    // Copied out, it is what was put in.
    box.press(SDL_SCANCODE_A, kCtrl);
    box.press(SDL_SCANCODE_C, kCtrl);
    EXPECT_EQ(box.clipboard, "Player1\U0001F600\uE000");
  }
}

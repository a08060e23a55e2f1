#include "names/player_name.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/uset.h>
#include <unicode/uspoof.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

namespace names {
namespace {

// Symbols drawn as nothing that no Unicode property tells apart from visible ones.
bool drawnAsNothing(UChar32 point) {
  return point == 0x2800 ||  // braille pattern blank
         point == 0xfffc ||  // object replacement character
         point == 0x1d159;   // musical symbol null notehead
}

// A code point with no visible form of its own: format characters and default-ignorable code
// points (zero-width characters, joiners, direction marks, variation selectors, fillers, tags).
bool invisible(UChar32 point) {
  return u_charType(point) == U_FORMAT_CHAR || u_hasBinaryProperty(point, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

// A whole emoji (a single one, or a sequence: keycap, flag, skin tone, joined family, ...) as
// Unicode recommends it for general interchange.
bool wholeEmoji(const icu::UnicodeString& text) {
  return u_stringHasBinaryProperty(text.getBuffer(), text.length(), UCHAR_RGI_EMOJI);
}

// "U+200D ZERO WIDTH JOINER": a code point as a refusal names it.
std::string pointName(UChar32 point) {
  char name[128] = "";
  UErrorCode status = U_ZERO_ERROR;
  u_charName(point, U_UNICODE_CHAR_NAME, name, sizeof name, &status);
  if (U_FAILURE(status) || name[0] == '\0') {
    status = U_ZERO_ERROR;
    u_charName(point, U_EXTENDED_CHAR_NAME, name, sizeof name, &status);  // <control-0007>, <unassigned-0378>
    if (U_FAILURE(status)) name[0] = '\0';
  }
  char text[160];
  std::snprintf(text, sizeof text, "U+%04X %s", static_cast<unsigned>(point), name);
  return text;
}

// Why a code point is never in a name, or nullptr.
const char* neverWhy(UChar32 point) {
  if (u_hasBinaryProperty(point, UCHAR_NONCHARACTER_CODE_POINT)) return "a noncharacter";
  switch (u_charType(point)) {
    case U_CONTROL_CHAR: return "a control character";
    case U_PRIVATE_USE_CHAR: return "a private-use character";
    case U_UNASSIGNED: return "unassigned";
    case U_SURROGATE: return "a surrogate";
    case U_SPACE_SEPARATOR: return "a blank";
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR: return "a line or paragraph separator";
    default: break;
  }
  if (drawnAsNothing(point)) return "drawn as nothing";
  if (point == 0xfffd) return "stands for a character that was lost";
  return nullptr;
}

constexpr UChar32 kZwnj = 0x200c, kZwj = 0x200d;

bool isLetter(UChar32 point) { return (U_MASK(u_charType(point)) & U_GC_L_MASK) != 0; }
bool isMark(UChar32 point) { return (U_MASK(u_charType(point)) & U_GC_M_MASK) != 0; }
int joiningType(UChar32 point) { return u_getIntPropertyValue(point, UCHAR_JOINING_TYPE); }

// Where Unicode's identifier rules (UAX #31, A1, A2 and B) take a zero-width joiner or non-joiner:
// either after a virama (a letter, its marks, a virama, and non-spacing marks of a nonzero
// combining class: "क्‍ष", "क्‌ष"), or, for the non-joiner only, between a letter that joins on
// its left and one that joins on its right, transparent marks aside ("علی‌رضا").
bool joinerInContext(const std::vector<UChar32>& points, size_t at) {
  const bool nonJoiner = points[at] == kZwnj;
  size_t k = at;
  while (k > 0 && u_charType(points[k - 1]) == U_NON_SPACING_MARK && u_getCombiningClass(points[k - 1]) != 0 &&
         u_getCombiningClass(points[k - 1]) != 9)
    --k;
  if (k > 0 && u_getCombiningClass(points[k - 1]) == 9) {
    size_t l = k - 1;
    while (l > 0 && isMark(points[l - 1])) --l;
    if (l > 0 && isLetter(points[l - 1])) return true;
  }
  if (!nonJoiner) return false;
  size_t before = at;
  while (before > 0 && joiningType(points[before - 1]) == U_JT_TRANSPARENT) --before;
  size_t after = at + 1;
  while (after < points.size() && joiningType(points[after]) == U_JT_TRANSPARENT) ++after;
  if (before == 0 || after >= points.size()) return false;
  const int left = joiningType(points[before - 1]), right = joiningType(points[after]);
  return (left == U_JT_LEFT_JOINING || left == U_JT_DUAL_JOINING) &&
         (right == U_JT_RIGHT_JOINING || right == U_JT_DUAL_JOINING);
}

// Why a joiner out of its context is refused.
std::string joinerWhy(const std::vector<UChar32>& points, size_t at) {
  const bool betweenLetters = at > 0 && at + 1 < points.size() && (isLetter(points[at - 1]) || isMark(points[at - 1])) &&
                              isLetter(points[at + 1]);
  if (betweenLetters) return pointName(points[at]) + " between two letters";
  return pointName(points[at]) + (points[at] == kZwj ? " outside an emoji, not after a virama"
                                                      : " neither after a virama nor between letters that join");
}

// Whether a code point's scripts (its Script_Extensions) leave it free to join a letter of any
// script: generic combining marks (U+0301) are Inherited, with no script of their own.
bool ofEveryScript(UChar32 point) {
  UErrorCode status = U_ZERO_ERROR;
  UScriptCode scripts[32];
  const int count = uscript_getScriptExtensions(point, scripts, 32, &status);
  if (U_FAILURE(status) || count <= 0) return true;
  return count == 1 && (scripts[0] == USCRIPT_INHERITED || scripts[0] == USCRIPT_COMMON);
}

// Whether two code points have a script in common (Script_Extensions).
bool shareAScript(UChar32 a, UChar32 b) {
  UErrorCode status = U_ZERO_ERROR;
  UScriptCode scripts[32];
  const int count = uscript_getScriptExtensions(a, scripts, 32, &status);
  if (U_FAILURE(status) || count <= 0) return true;
  for (int i = 0; i < count; ++i)
    if (uscript_hasScript(b, scripts[i])) return true;
  return false;
}

// Why a visible combining mark at `at` cannot be part of the name, or an empty text. A mark
// belongs to the letter before it, past that letter's other marks, even where the mark begins a
// character of its own as the player counts them (Myanmar's U+102C after its consonant and signs,
// Tai Tham's U+1A61): there must be such a letter, and the mark must be of the letter's script
// or of every script. Marks inside an emoji sequence (a keycap) are judged with the emoji.
std::string markWhy(const std::vector<UChar32>& points, size_t at) {
  size_t base = at;
  while (base > 0 && isMark(points[base - 1]) && !invisible(points[base - 1])) --base;
  if (base == 0) return pointName(points[at]) + " with nothing before it to combine with";
  const UChar32 letter = points[base - 1];
  if (!isLetter(letter)) return pointName(points[at]) + " after " + pointName(letter) + ", no letter to combine with";
  if (!ofEveryScript(points[at]) && !ofEveryScript(letter) && !shareAScript(points[at], letter))
    return pointName(points[at]) + " on " + pointName(letter) + ", a letter of another script";
  return {};
}

// One character as the player sees it (a grapheme cluster: a letter with its marks, a syllable,
// an emoji sequence) of a composed name, starting at code point `first` of `points`: what the
// name keeps of it, or nullopt with `why` when it makes the name refused.
std::optional<icu::UnicodeString> nameCharacter(const icu::UnicodeString& cluster, const std::vector<UChar32>& points,
                                                size_t first, std::string& why) {
  const bool emoji = wholeEmoji(cluster);
  bool hidden = false;
  std::string hiddenWhy;
  size_t index = first;
  for (int32_t i = 0; i < cluster.length(); i = cluster.moveIndex32(i, 1), ++index) {
    const UChar32 point = cluster.char32At(i);
    if (const char* never = neverWhy(point)) {
      why = pointName(point) + ": " + never;
      return std::nullopt;
    }
    if (!invisible(point)) {
      if (!isMark(point) || emoji) continue;
      why = markWhy(points, index);
      if (!why.empty()) return std::nullopt;
      continue;
    }
    // A joiner where the identifier rules take it is part of the spelling, not hidden.
    if ((point == kZwnj || point == kZwj) && joinerInContext(points, index)) continue;
    if (!hidden) {
      hidden = true;
      hiddenWhy = (point == kZwnj || point == kZwj) ? joinerWhy(points, index)
                                                     : pointName(point) + ": invisible outside an emoji";
    }
  }
  // Joiners, variation selectors and tags only inside an emoji: "Jo" with U+FE0F looks like "Jo".
  if (!hidden || emoji) return cluster;
  // An emoji that is drawn as one anyway may come with a variation selector it does not need
  // (U+26F3 U+FE0F): the same name as the emoji alone.
  icu::UnicodeString bare(cluster);
  bare.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0xfe0f)), icu::UnicodeString());
  if (bare.length() < cluster.length() && wholeEmoji(bare)) return bare;
  why = hiddenWhy;
  return std::nullopt;
}

// A name that is a compatibility form of another (fullwidth "Ｊｏ", mathematical bold "𝐉𝐨",
// ligatures, superscripts) looks like the plain one: the first such character, or an empty text.
std::string compatibilityWhy(const icu::UnicodeString& name) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
  if (U_FAILURE(status)) return "cannot be checked";
  for (int32_t i = 0; i < name.length(); i = name.moveIndex32(i, 1)) {
    const icu::UnicodeString one(name.char32At(i));
    const icu::UnicodeString plain = nfkc->normalize(one, status);
    if (U_FAILURE(status)) return "cannot be checked";
    if (plain != one) {
      std::string text;
      plain.toUTF8String(text);
      return pointName(name.char32At(i)) + ": a compatibility form of \"" + text + "\"";
    }
  }
  return {};
}

// Each thread's own spoof checker (UTS #39, as ICU gives it): a name of one script, or of the
// mixes the restriction level "moderately restrictive" takes (Latin with one other script but
// Cyrillic or Greek; Han with kana or Hangul); digits of one system; no nonspacing mark twice in
// one sequence of marks, and no dot above on a letter whose own dot it hides. Every character
// otherwise allowed is allowed here, so that the checker judges only these.
USpoofChecker* spoofChecker() {
  struct Checker {
    USpoofChecker* checker = nullptr;
    Checker() {
      UErrorCode status = U_ZERO_ERROR;
      checker = uspoof_open(&status);
      USet* everything = uset_openEmpty();
      uset_addRange(everything, 0, 0x10ffff);
      uspoof_setAllowedChars(checker, everything, &status);
      uset_close(everything);
      uspoof_setChecks(checker,
                       USPOOF_RESTRICTION_LEVEL | USPOOF_MIXED_NUMBERS | USPOOF_INVISIBLE | USPOOF_HIDDEN_OVERLAY,
                       &status);
      uspoof_setRestrictionLevel(checker, USPOOF_MODERATELY_RESTRICTIVE);
      if (U_FAILURE(status)) {
        uspoof_close(checker);
        checker = nullptr;
      }
    }
    ~Checker() { uspoof_close(checker); }
  };
  thread_local const Checker made;
  return made.checker;
}

bool nonspacing(UChar32 point) {
  return u_charType(point) == U_NON_SPACING_MARK || u_charType(point) == U_ENCLOSING_MARK;
}

// Whether a dot above `point` would hide among its own: i, j, l, the dotless i and j, the
// soft-dotted letters (Cyrillic і, ј, ...) and whatever can be taken for one of them.
bool dotHiding(USpoofChecker* checker, UChar32 point) {
  auto dotted = [](UChar32 p) {
    return p == u'i' || p == u'j' || p == u'l' || p == 0x131 || p == 0x237 ||
           u_hasBinaryProperty(p, UCHAR_SOFT_DOTTED);
  };
  if (dotted(point)) return true;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString skeleton;
  uspoof_getSkeletonUnicodeString(checker, 0, icu::UnicodeString(point), skeleton, &status);
  if (U_FAILURE(status) || skeleton.isEmpty()) return false;
  const UChar32 last = skeleton.char32At(skeleton.moveIndex32(skeleton.length(), -1));
  return last != point && dotted(last);
}

// Why the marks of a composed name make it look like another name (UTS #39's own advice), or an
// empty text: more than 4 nonspacing marks on one letter, the same nonspacing mark twice in one
// sequence of them (both read decomposed, as a letter's marks stand), or a combining dot above
// over a letter whose dot it hides ("J" "ı" U+0307 "m" looks like "Jim").
std::string marksWhy(USpoofChecker* checker, const icu::UnicodeString& name) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) return "cannot be checked";
  const icu::UnicodeString decomposed = nfd->normalize(name, status);
  if (U_FAILURE(status)) return "cannot be checked";
  constexpr int kMostMarks = 4;
  UChar32 base = 0;
  std::vector<UChar32> marks;
  auto runWhy = [&]() -> std::string {
    if (static_cast<int>(marks.size()) > kMostMarks)
      return std::to_string(marks.size()) + " marks stacked on one letter, " + pointName(base) +
             ": more than a letter of any script needs";
    for (size_t a = 0; a < marks.size(); ++a)
      for (size_t b = a + 1; b < marks.size(); ++b)
        if (marks[a] == marks[b] && u_charType(marks[a]) == U_NON_SPACING_MARK)
          return pointName(marks[a]) + " twice on one letter";
    return {};
  };
  for (int32_t i = 0; i <= decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
    const UChar32 point = i < decomposed.length() ? decomposed.char32At(i) : 0;
    if (i < decomposed.length() && nonspacing(point)) {
      marks.push_back(point);
      continue;
    }
    if (std::string why = runWhy(); !why.empty()) return why;
    marks.clear();
    base = point;
    if (i == decomposed.length()) break;
  }
  // The dot over a letter that has one: read composed, past marks below it (but not past other
  // marks above, which would show the dot apart).
  UChar32 lead = 0;
  for (int32_t i = 0; i < name.length(); i = name.moveIndex32(i, 1)) {
    const UChar32 point = name.char32At(i);
    if (point == 0x307 && lead != 0) return pointName(point) + " over " + pointName(lead) + ", which hides it";
    const uint8_t combining = u_getCombiningClass(point);
    if (combining == 0 || combining == 230) lead = dotHiding(checker, point) ? point : 0;
  }
  return {};
}

// Why a name can look like another by its marks, its mix of scripts or its digits: the character
// and why, or an empty text.
std::string spoofWhy(const icu::UnicodeString& name) {
  USpoofChecker* checker = spoofChecker();
  if (checker == nullptr) return "cannot be checked";
  if (std::string why = marksWhy(checker, name); !why.empty()) return why;
  UErrorCode status = U_ZERO_ERROR;
  const int32_t failed = uspoof_check2UnicodeString(checker, name, nullptr, &status);
  if (U_FAILURE(status)) return "cannot be checked";
  if (failed == 0) return {};
  if ((failed & (USPOOF_INVISIBLE | USPOOF_HIDDEN_OVERLAY)) != 0)
    return "a mark that hides or repeats one before it";  // the checker saw what the scans above did not
  struct Seen {
    UChar32 first = 0;
    int count = 0;
  };
  std::map<UScriptCode, Seen> scripts;
  UChar32 firstDigit = -1;
  for (int32_t i = 0; i < name.length(); i = name.moveIndex32(i, 1)) {
    const UChar32 point = name.char32At(i);
    if ((failed & USPOOF_MIXED_NUMBERS) != 0 && u_charType(point) == U_DECIMAL_DIGIT_NUMBER) {
      if (firstDigit < 0) {
        firstDigit = point;
      } else if (point - u_charDigitValue(point) != firstDigit - u_charDigitValue(firstDigit)) {
        return pointName(point) + " beside digits of another system (" + pointName(firstDigit) + ")";
      }
    }
    const UScriptCode script = uscript_getScript(point, &status);
    if (U_FAILURE(status) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED) continue;
    Seen& seen = scripts[script];
    if (seen.count++ == 0) seen.first = point;
  }
  if (scripts.size() < 2) return "a mix of scripts that can look like another name";
  auto fewest = scripts.begin(), most = scripts.begin();
  for (auto it = scripts.begin(); it != scripts.end(); ++it) {
    if (it->second.count < fewest->second.count) fewest = it;
    if (it->second.count > most->second.count) most = it;
  }
  if (fewest == most) fewest = std::next(most == scripts.begin() ? scripts.begin() : scripts.begin());
  return pointName(fewest->second.first) + " among " + uscript_getName(most->first) +
         " letters: a mix of scripts that can look like another name";
}

// Each thread's own iterator over the characters of a text (ICU's iterators are not shared).
icu::BreakIterator* characterBreaks() {
  thread_local const std::unique_ptr<icu::BreakIterator> breaks = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) made.reset();
    return made;
  }();
  return breaks.get();
}

// The code points of valid UTF-8, in order; false when a byte sequence is not valid UTF-8.
template <typename Visit>
bool eachCodePoint(std::string_view text, Visit visit) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      if (!visit(static_cast<std::uint32_t>(lead))) return false;
      ++i;
      continue;
    }
    int extra = 0;
    std::uint32_t point = 0, lowest = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
      extra = 1, point = lead & 0x1fu, lowest = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      extra = 2, point = lead & 0x0fu, lowest = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      extra = 3, point = lead & 0x07u, lowest = 0x10000;
    } else {
      return false;  // a continuation byte first, an overlong two-byte lead, or past U+10FFFF
    }
    if (i + static_cast<size_t>(extra) >= text.size()) return false;  // cut short
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((next & 0xc0u) != 0x80u) return false;
      point = (point << 6) | (next & 0x3fu);
    }
    if (point < lowest || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)) return false;
    if (!visit(point)) return false;
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}


}  // namespace

bool validUtf8(std::string_view text) {
  return eachCodePoint(text, [](std::uint32_t) { return true; });
}

NameJudgement judgeName(std::string_view name) {
  NameJudgement verdict;
  if (name.empty()) {
    verdict.why = "empty";
    return verdict;
  }
  if (name.size() > static_cast<size_t>(kMaxKeptNameBytes)) {
    verdict.why = "longer than " + std::to_string(kMaxNameBytes) + " bytes";
    return verdict;
  }
  if (!validUtf8(name)) {
    verdict.why = "not valid UTF-8";
    return verdict;
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  icu::BreakIterator* breaks = characterBreaks();
  verdict.why = "cannot be checked";
  if (U_FAILURE(status) || breaks == nullptr) return verdict;
  const icu::UnicodeString composed =
      nfc->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size()))),
                     status);
  if (U_FAILURE(status)) return verdict;
  std::vector<UChar32> points;
  for (int32_t i = 0; i < composed.length(); i = composed.moveIndex32(i, 1)) points.push_back(composed.char32At(i));
  icu::UnicodeString kept;
  breaks->setText(composed);
  size_t first = 0;
  int characters = 0;
  std::string overlongWhy;  // the first character of more code points than any script needs
  for (int32_t start = breaks->first(), end = breaks->next(); end != icu::BreakIterator::DONE;
       start = end, end = breaks->next()) {
    const icu::UnicodeString cluster(composed, start, end - start);
    const auto character = nameCharacter(cluster, points, first, verdict.why);
    if (!character) return verdict;
    kept += *character;
    const int32_t codePoints = cluster.countChar32();
    if (codePoints > kMaxCharacterCodePoints && overlongWhy.empty())
      overlongWhy = std::to_string(codePoints) + " code points in one character, beginning " +
                    pointName(cluster.char32At(0)) + ": more than a character of any script needs";
    first += static_cast<size_t>(codePoints);
    ++characters;
  }
  std::string text;
  kept.toUTF8String(text);
  verdict.why = characters > kMaxNameCharacters ? "longer than " + std::to_string(kMaxNameCharacters) + " characters"
                : text.size() > static_cast<size_t>(kMaxNameBytes) ? "longer than " + std::to_string(kMaxNameBytes) + " bytes"
                : text.front() == '/' ? "starts with /"
                                      : compatibilityWhy(kept);
  // Marks stacked on a letter are told as such (spoofWhy) before the character they make is.
  if (verdict.why.empty()) verdict.why = spoofWhy(kept);
  if (verdict.why.empty()) verdict.why = overlongWhy;
  if (verdict.why.empty()) verdict.name = std::move(text);
  return verdict;
}

std::optional<std::string> normalisedName(std::string_view name) { return judgeName(name).name; }

std::string boardName(const std::string& typed) {
  std::string name = typed.empty() ? std::string("Nobody") : typed;
  for (char& c : name)
    if (c == ' ') c = '_';
  for (size_t i = 0; i < 2 && i < name.size(); ++i)
    if (name[i] == '-') name[i] = '_';
  return name;
}

bool validName(std::string_view name) { return normalisedName(name).has_value(); }

int nameCharacters(std::string_view text) {
  icu::BreakIterator* breaks = characterBreaks();
  const icu::UnicodeString unicode =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  if (breaks == nullptr) return unicode.countChar32();
  breaks->setText(unicode);
  int count = 0;
  for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; end = breaks->next()) ++count;
  return count;
}

std::string cutToCharacters(std::string_view text, int count) {
  if (count <= 0) return std::string();
  if (nameCharacters(text) <= count) return std::string(text);
  // The places a cut may fall: before each byte that does not continue a UTF-8 sequence. The
  // count of a prefix never falls as the prefix grows, so the longest prefix within `count` is
  // found by halving.
  std::vector<size_t> cuts;
  for (size_t i = 1; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
  size_t low = 0, high = cuts.size();  // cuts[0, low) fit; cuts[high, ...) do not
  while (low < high) {
    const size_t mid = (low + high) / 2;
    if (nameCharacters(text.substr(0, cuts[mid])) <= count)
      low = mid + 1;
    else
      high = mid;
  }
  return low == 0 ? std::string() : std::string(text.substr(0, cuts[low - 1]));
}

}  // namespace names

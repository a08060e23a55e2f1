// The one rule for players' names, shared by the golf game (which judges a name as it is typed)
// and the score server (which judges what it is sent), so that a name the game takes is a name
// the server takes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace names {

// Whether the bytes are well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
bool validUtf8(std::string_view text);

// A player's name as the boards and tournaments keep it: the name in Unicode's composed form
// (NFC), so that a name typed with precomposed or with combining accents is one name; nullopt
// when the name is refused. A name is valid UTF-8, of 1 to kMaxNameCharacters characters as the
// player counts them (see nameCharacters) and at most kMaxNameBytes bytes once composed, not
// "/...", and holds nothing that makes it look blank, like another name, or reversed: no control,
// format, private-use, unassigned, noncharacter or surrogate code point, no blank or other
// separator, no default-ignorable code point (zero-width characters, direction marks, variation
// selectors, fillers, tags), no character drawn as nothing (U+2800, U+FFFC, U+1D159), no U+FFFD
// REPLACEMENT CHARACTER (what is left of a character lost on the way). A combining mark belongs to
// the letter before it (past that letter's other marks), also where it begins a character of its
// own as the player counts them (Myanmar's U+102C, Tai Tham's U+1A61): a mark with no letter
// before it, or on a letter of another script, is refused.
// A zero-width joiner, variation selector or tag is taken only inside an emoji sequence (a family,
// a flag, a keycap); an emoji followed by a variation selector it does not need is kept without it.
// A zero-width joiner or non-joiner is taken where Unicode's identifier rules (UAX #31) take it:
// after a virama, and a non-joiner between letters that join ("علی‌رضا"). A name that Unicode's
// security mechanisms (UTS #39) mark as able to look like another is refused outright: a
// compatibility form (fullwidth "Ｊｏ", mathematical bold), scripts mixed beyond what ICU's
// spoof checker takes as "moderately restrictive" ("Jаck" with a Cyrillic а, "JΟHN" with a Greek
// Ο), digits of two systems, the same nonspacing mark twice on one letter ("José" with two acute
// accents), a combining dot above over a letter whose dot it hides (ı, i, j, l and look-alikes:
// "Jı̇m" looks like "Jim"), and more than 4 nonspacing marks on one letter. A character of more than
// kMaxCharacterCodePoints code points is refused too: ICU joins letters linked by viramas into one
// character, so without this bound one character could hold a whole line.
struct NameJudgement {
  std::optional<std::string> name;  // as kept, when taken
  std::string why;                  // when refused, naming the character: "U+200D ZERO WIDTH JOINER between two letters"
};
NameJudgement judgeName(std::string_view name);
std::optional<std::string> normalisedName(std::string_view name);  // judgeName(name).name
bool validName(std::string_view name);  // normalisedName(name) is not nullopt

// The most characters a name may have, counted as a player sees them (grapheme clusters: a
// letter with its marks, a syllable, an emoji sequence), in the game's boxes and on the server.
inline constexpr int kMaxNameCharacters = 20;
// The most bytes a composed name may have: a bound against abuse only, which no name of
// kMaxNameCharacters characters otherwise taken reaches (the longest emoji sequence is 35 bytes).
// A name sent decomposed may have four times as many before it is composed.
inline constexpr int kMaxNameBytes = 800;
// The most bytes of a name the rule takes, as typed (before it is composed: a name typed
// decomposed is longer, though never four times as long). Every place that keeps a name (the
// profile, saved rounds, kept and counted rounds, boards and their caches, statistics, the name
// boxes) keeps and reads back a name of up to this many bytes whole; a longer text in such a place
// cannot be a name the rule took.
inline constexpr int kMaxKeptNameBytes = 4 * kMaxNameBytes;
// The characters of a text as a player counts them (see above); invalid UTF-8 counts each
// byte that does not read as one.
int nameCharacters(std::string_view text);
// `text` cut to its first `count` characters as nameCharacters counts them: a letter keeps its
// marks, a syllable or an emoji sequence is kept whole or not at all. Every cut of a name (a box,
// a name offered in place of another) is made here, never inside a character.
std::string cutToCharacters(std::string_view text, int count);

// The most code points one character may hold once composed (a letter with its marks, a conjunct,
// an emoji sequence), so that no character can hold a whole line: the longest emoji sequence
// Unicode recommends (a kiss or a couple with two skin tones, "👩🏻‍❤️‍💋‍👨🏼") has 10, the longest
// conjuncts of real words fewer ("र्त्स्न्य" 9, "क्ष्म्य" 7), and a letter has at most 4 marks.
inline constexpr int kMaxCharacterCodePoints = 10;

// The name as the score boards carry it and the game sends it: "Nobody" when empty, every blank
// made "_", and a "-" in its first two bytes made "_".
std::string boardName(const std::string& typed);

}  // namespace names

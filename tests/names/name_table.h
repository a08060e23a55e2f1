// The names table: names of every script the players' name rule takes, each at the length the
// name boxes hold, and the look-alikes and hidden characters it refuses, each with its reason.
// The rule's own tests judge every row through the game and the score server; the drawing tests
// draw every name it takes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "names/player_name.h"

namespace nametable {

inline std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// One name as the game sends it and the answer it must get. A name typed in the game's box is
// sent as names::boardName makes it (blanks made "_"); a name sent raw is what any client may send.
struct Row {
  std::string text;
  bool typed = true;  // false: `text` is sent as it is
  std::optional<std::string> kept;  // the name kept, when taken
  std::string why;                  // the refusal, when refused
};
inline Row taken(std::string text, std::optional<std::string> kept = std::nullopt) {
  std::string same = kept ? *kept : names::boardName(text);
  return Row{std::move(text), true, std::move(same), {}};
}
inline Row refused(std::string text, std::string why) { return Row{std::move(text), true, std::nullopt, std::move(why)}; }
inline Row sentRefused(std::string text, std::string why) { return Row{std::move(text), false, std::nullopt, std::move(why)}; }

inline const std::string kEngland = "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F";
inline const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
// A kiss with two skin tones: the longest emoji sequence Unicode recommends, 10 code points.
inline const std::string kKiss =
    "\U0001F469\U0001F3FB\u200D\u2764\uFE0F\u200D\U0001F48B\u200D\U0001F468\U0001F3FC";

inline std::vector<Row> table() {
  return {
      // Real names of many scripts, with the marks they are spelled with.
      taken("မာ"),                        // Myanmar: U+102C after its consonant
      taken("ကျော်"),                      // Kyaw
      taken("မောင်"),                      // Maung
      taken("အောင်ဆန်း"),                  // Aung San
      taken("\u1A2F\u1A61"),              // Tai Tham: U+1A61 after its consonant
      taken("प्रियंका चोपड़ा"),               // Devanagari, 43 bytes
      taken("अर्जुन"),
      taken("রবীন্দ্রনাথ"),                 // Bengali, 33 bytes
      taken("ராமச்சந்திரன்"),               // Tamil, 39 bytes
      taken("శ్రీనివాస్"),                  // Telugu
      taken("ಕುವೆಂಪು"),                    // Kannada
      taken("മോഹൻലാൽ"),                   // Malayalam, with atomic chillus
      taken("\u0d28\u0d4d\u200d"),        // Malayalam chillu spelled with a joiner
      taken("નરેન્દ્ર"),                    // Gujarati
      taken("ਗੁਰਪ੍ਰੀਤ"),                    // Gurmukhi
      taken("ବିଜୁ"),                       // Odia
      taken("ශ්‍රියානි"),                    // Sinhala, a joiner after the virama
      taken("สมศักดิ์"),                    // Thai
      taken("ສົມພອນ"),                     // Lao
      taken("ហ៊ុន សែន"),                    // Khmer
      taken("བཀྲ་ཤིས"),                   // Tibetan stacks
      taken("བསྟན་འཛིན"),
      taken("ኃይለ ሥላሴ"),                  // Ethiopic
      taken("ᠴᠢᠩᠭᠢᠰ"),                    // Mongolian
      taken("ᓯᐊᓚ"),                       // Canadian syllabics
      taken("ᏍᏏᏉᏯ"),                      // Cherokee
      taken("שָׂרָה"),                      // Hebrew with points
      taken("מֹשֶׁה"),
      taken("مُحَمَّد"),                    // Arabic with vowel marks
      taken("\u0639\u0644\u06cc\u200c\u0631\u0636\u0627"),  // علی‌رضا: non-joiner between letters that join
      taken("މުޙައްމަދު"),                  // Thaana
      taken("ܐܦܪܝܡ"),                      // Syriac
      taken("ꦱꦸꦏꦂꦤꦺꦴ"),                  // Javanese
      taken("ᬩᬮᬶ"),                       // Balinese
      taken("Trần Hưng Đạo"),              // Vietnamese, two marks on a letter
      taken("Nguye\u0302\u0303n", "Nguy\u1ec5n"),  // the same typed decomposed, kept composed
      taken("Adéṣọlá"),                    // Yoruba, tone marks on under-dotted vowels
      taken("Olúwadámilọ́lá"),
      taken("Ọ̀ṣun"),
      taken("İsmail"),                     // the Turkish dotted capital
      taken("Արամ"),                       // Armenian
      taken("ნინო"),                       // Georgian
      taken("Иван"),
      taken("Νίκος"),
      taken("山田"),
      taken("김민준"),
      taken("さくら"),
      taken("𞤀𞤣𞤤𞤢𞤥"),                    // Adlam
      taken("O'Neil-2"),
      taken("Ren\u00e9"),
      taken("Rene\u0301", "Ren\u00e9"),
      taken("\u1100\u1161\u11a8", "\uac01"),  // Hangul jamo, composed into a syllable
      taken("\u0915\u094d\u200c\u0937"),      // क्‌ष: non-joiner after a virama
      taken("\u0915\u094d\u200d\u0937"),      // क्‍ष: joiner after a virama
      taken("Jo\u5c71\u7530"),                // Latin with Han: a usual mix
      taken("\u5c71\u7530\u3055\u304f\u3089"),  // Han with kana
      taken("Jo\u26f3"),
      taken("Jo\u26f3\ufe0f", "Jo\u26f3"),   // an emoji's variation selector it does not need
      taken("\u2764\ufe0f"),
      taken("\U0001F44D\U0001F3FD"),
      taken(kFamily),
      taken("\U0001F3F3\uFE0F\u200D\U0001F308"),
      taken("\U0001F1EB\U0001F1F7"),
      taken(kEngland),
      taken("1\ufe0f\u20e3"),                 // a keycap: its enclosing mark is the emoji's
      taken(repeated("\u0958", 10), repeated("\u0915\u093c", 10)),  // 30 bytes sent, 60 composed

      // What one character may hold: conjuncts of real words, and the longest emoji sequence.
      taken("ज्योत्स्ना"),                  // Jyotsna: त्स्ना is one character of 6 code points
      taken("लक्ष्मी"),
      taken("क्ष्म्य"),                     // 7 code points in one character
      taken("कार्त्स्न्यं"),                  // र्त्स्न्यं: 10 code points, at the bound
      taken(kKiss),                         // 10 code points, at the bound
      taken(repeated(kKiss, 20)),           // 700 bytes
      refused(repeated("स्", 5) + "स",      // 11 code points, one past the bound
              "11 code points in one character, beginning U+0938 DEVANAGARI LETTER SA: more than a character of "
              "any script needs"),
      refused(repeated("स्", 59) + "स",     // 60 letters joined by viramas, counted as 1 character
              "119 code points in one character, beginning U+0938 DEVANAGARI LETTER SA: more than a character of "
              "any script needs"),

      // As long as the name box holds: 20 characters as the player counts them, in any script.
      taken("Maximilian Schneider"),
      taken("Nguyễn Thị Minh Khai"),
      taken("Анастасия Степановна"),
      taken("Александра Петровна"),           // 19 characters, 37 bytes
      taken("Χαράλαμπος Παπαδάκης"),
      taken("寿限無寿限無五劫の擦り切れ海砂利水魚の水"),
      taken("김수한무거북이와두루미삼천갑자동방삭치치"),
      taken("عبدالرحمن بن عبدالله"),
      taken("אברהם בן יצחק גולדמן"),
      taken("ဦးမောင်မောင်ကျော် အောင်ဆန်းစုကြည်"),  // 97 bytes
      taken("श्री अमिताभ हरिवंश राय बच्चन जी"),
      taken("ወለተጊዮርጊስ ኃይለማርያም ተሰማ"),
      taken(repeated(kEngland, 20)),          // 560 bytes
      taken(repeated("e\u0301", 16), repeated("\u00e9", 16)),
      refused("Maximilian Schneiders", "longer than 20 characters"),
      refused("ராமச்சந்திரன் சுப்பிரமணியம் ஐயர்", "longer than 20 characters"),
      refused(repeated(kEngland, 21), "longer than 20 characters"),
      sentRefused(repeated("\u1100", 300), "longer than 800 bytes"),  // one character of 900 bytes
      sentRefused(std::string(3201, 'a'), "longer than 800 bytes"),

      // Look-alikes made with marks.
      refused("Jose\u0301\u0301", "U+0301 COMBINING ACUTE ACCENT twice on one letter"),
      refused("Jos\u00e9\u0301", "U+0301 COMBINING ACUTE ACCENT twice on one letter"),
      refused("J\u00f6\u0308", "U+0308 COMBINING DIAERESIS twice on one letter"),
      refused("\u0e01\u0e48\u0e48", "U+0E48 THAI CHARACTER MAI EK twice on one letter"),
      refused("J\u0131\u0307m", "U+0307 COMBINING DOT ABOVE over U+0131 LATIN SMALL LETTER DOTLESS I, which hides it"),
      refused("Ji\u0307m", "U+0307 COMBINING DOT ABOVE over U+0069 LATIN SMALL LETTER I, which hides it"),
      refused("Bil\u0307l", "U+0307 COMBINING DOT ABOVE over U+006C LATIN SMALL LETTER L, which hides it"),
      refused("\u0456\u0307\u0432\u0430\u043d",
              "U+0307 COMBINING DOT ABOVE over U+0456 CYRILLIC SMALL LETTER BYELORUSSIAN-UKRAINIAN I, which hides it"),
      refused("a" + repeated("\u0301", 15),
              "15 marks stacked on one letter, U+0061 LATIN SMALL LETTER A: more than a letter of any script needs"),
      refused("a\u0300\u0301\u0302\u0303\u0304",
              "5 marks stacked on one letter, U+0061 LATIN SMALL LETTER A: more than a letter of any script needs"),
      refused("a\u102c", "U+102C MYANMAR VOWEL SIGN AA on U+0061 LATIN SMALL LETTER A, a letter of another script"),
      refused("Jo\u093e", "U+093E DEVANAGARI VOWEL SIGN AA on U+006F LATIN SMALL LETTER O, a letter of another script"),
      refused("a\u064b", "U+064B ARABIC FATHATAN on U+0061 LATIN SMALL LETTER A, a letter of another script"),
      refused("\u102c\u1019", "U+102C MYANMAR VOWEL SIGN AA with nothing before it to combine with"),
      refused("\u1a61", "U+1A61 TAI THAM VOWEL SIGN A with nothing before it to combine with"),
      refused("\u0301Jo", "U+0301 COMBINING ACUTE ACCENT with nothing before it to combine with"),
      refused("\u093eJo", "U+093E DEVANAGARI VOWEL SIGN AA with nothing before it to combine with"),
      refused("O'\u0301Neil", "U+0301 COMBINING ACUTE ACCENT after U+0027 APOSTROPHE, no letter to combine with"),
      refused("Jo \u0301", "U+0301 COMBINING ACUTE ACCENT after U+005F LOW LINE, no letter to combine with"),
      refused("\U0001F600\u0301", "U+0301 COMBINING ACUTE ACCENT after U+1F600 GRINNING FACE, no letter to combine with"),

      // Other look-alikes: scripts mixed, compatibility forms, digits of two systems.
      refused("J\u0430ck", "U+0430 CYRILLIC SMALL LETTER A among Latin letters: a mix of scripts that can look like another name"),
      refused("J\u039fHN", "U+039F GREEK CAPITAL LETTER OMICRON among Latin letters: a mix of scripts that can look like another name"),
      refused("\uff2a\uff4f", "U+FF2A FULLWIDTH LATIN CAPITAL LETTER J: a compatibility form of \"J\""),
      refused("\U0001D409\U0001D428", "U+1D409 MATHEMATICAL BOLD CAPITAL J: a compatibility form of \"J\""),
      refused("Jo1\u0662", "U+0662 ARABIC-INDIC DIGIT TWO beside digits of another system (U+0031 DIGIT ONE)"),

      // Nothing that looks blank or hides: joiners out of their place, invisible and
      // never-drawn characters, blanks and separators sent raw.
      refused("a\u200db", "U+200D ZERO WIDTH JOINER between two letters"),
      refused("a\u200cb", "U+200C ZERO WIDTH NON-JOINER between two letters"),
      refused("\u0627\u200c\u0631", "U+200C ZERO WIDTH NON-JOINER between two letters"),  // alef joins on neither side
      refused("Jo\u200d", "U+200D ZERO WIDTH JOINER outside an emoji, not after a virama"),
      refused("\U0001F468\u200d", "U+200D ZERO WIDTH JOINER outside an emoji, not after a virama"),
      refused("\u0639\u0644\u06cc\u200c",
              "U+200C ZERO WIDTH NON-JOINER neither after a virama nor between letters that join"),
      refused("Jo\u200b", "U+200B ZERO WIDTH SPACE: invisible outside an emoji"),
      refused("Jo\ufe0f", "U+FE0F VARIATION SELECTOR-16: invisible outside an emoji"),
      refused("1\ufe0f", "U+FE0F VARIATION SELECTOR-16: invisible outside an emoji"),
      refused("Jo\u17b4", "U+17B4 KHMER VOWEL INHERENT AQ: invisible outside an emoji"),
      refused("Jo\U0001D173", "U+1D173 MUSICAL SYMBOL BEGIN BEAM: invisible outside an emoji"),
      refused("Jo\u034f", "U+034F COMBINING GRAPHEME JOINER: invisible outside an emoji"),
      refused("Jo\u2062", "U+2062 INVISIBLE TIMES: invisible outside an emoji"),
      refused("Jo\U000E0067", "U+E0067 TAG LATIN SMALL LETTER G: invisible outside an emoji"),
      refused("\u3164", "U+3164 HANGUL FILLER: invisible outside an emoji"),
      refused("Jo\u115f", "U+115F HANGUL CHOSEONG FILLER: invisible outside an emoji"),
      refused("\uffa0Jo", "U+FFA0 HALFWIDTH HANGUL FILLER: invisible outside an emoji"),
      refused("Jo\u0600", "U+0600 ARABIC NUMBER SIGN: invisible outside an emoji"),
      refused("\u2800\u2800", "U+2800 BRAILLE PATTERN BLANK: drawn as nothing"),
      refused("Jo\U0001D159", "U+1D159 MUSICAL SYMBOL NULL NOTEHEAD: drawn as nothing"),
      refused("Jo\ufffc", "U+FFFC OBJECT REPLACEMENT CHARACTER: drawn as nothing"),
      refused("Jo\ufffd", "U+FFFD REPLACEMENT CHARACTER: stands for a character that was lost"),
      refused("Jo\u1680", "U+1680 OGHAM SPACE MARK: a blank"),
      refused("Jo\u2029", "U+2029 PARAGRAPH SEPARATOR: a line or paragraph separator"),
      refused("Jo\x07", "U+0007 <control-0007>: a control character"),
      refused("Jo\ue000", "U+E000 <private use area-E000>: a private-use character"),
      refused("Jo\U000F0000", "U+F0000 <private use area-F0000>: a private-use character"),
      refused("Jo\uffff", "U+FFFF <noncharacter-FFFF>: a noncharacter"),
      refused("Jo\ufdd0", "U+FDD0 <noncharacter-FDD0>: a noncharacter"),
      refused("Jo\u0378", "U+0378 <unassigned-0378>: unassigned"),
      sentRefused("Jo Smith", "U+0020 SPACE: a blank"),
      sentRefused("", "empty"),
      sentRefused("\u0301", "U+0301 COMBINING ACUTE ACCENT with nothing before it to combine with"),
      refused("/x", "starts with /"),
      refused("Zo\xeb", "not valid UTF-8"),
      refused("\xed\xa0\x80", "not valid UTF-8"),  // a surrogate
      taken("", "Nobody"),  // an empty box is sent as "Nobody"
  };
}

// Names to cut, each spelled with the characters as the rule counts them (a letter with its marks,
// a conjunct, a syllable, an emoji sequence), taken in turn for as many characters as a test needs.
struct Spelling {
  const char* what;
  std::vector<std::string> characters;
};
inline std::vector<Spelling> spellings() {
  return {
      {"Devanagari with a nukta and vowel signs", {"प्रि", "यं", "का", "चो", "प", "ड़ा"}},
      {"Devanagari conjuncts", {"ज्यो", "त्स्ना", "ल", "क्ष्मी"}},
      {"Tamil", {"ரா", "ம", "ச்", "ச", "ந்", "தி", "ர", "ன்"}},
      {"Myanmar", {"ကျေ", "ာ်", "မေ", "ာ", "င်", "စု", "ကြ", "ည်"}},
      {"emoji sequences", {kFamily, "\U0001F44D\U0001F3FD", kKiss, "\U0001F3F3\uFE0F\u200D\U0001F308"}},
      {"flags", {"\U0001F1EB\U0001F1F7", "\U0001F1E9\U0001F1EA", kEngland, "\U0001F1EF\U0001F1F5"}},
      {"Latin with combining marks", {"J", "o", "s", "e\u0301", "O\u0323\u0300", "n\u0303", "a\u0308"}},
  };
}
inline std::string spelled(const Spelling& spelling, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += spelling.characters[static_cast<size_t>(i) % spelling.characters.size()];
  return text;
}

// The names of the table the rule takes, as they are typed.
inline std::vector<std::string> takenNames() {
  std::vector<std::string> names;
  for (const Row& row : table())
    if (row.kept && row.typed && !row.text.empty()) names.push_back(row.text);
  return names;
}

}  // namespace nametable

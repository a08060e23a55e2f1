// Text in the order it is drawn, for fonts that draw one glyph a character from left to right.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// When `text` (UTF-8) holds a right-to-left letter (Hebrew, Arabic, Syriac, Thaana, N'Ko and
// their presentation forms), *visual receives it in drawing order: Arabic letters in the forms
// that join them to their neighbours (Unicode's presentation forms, through ICU's shaping),
// then the lines' runs laid out by the Unicode bidirectional algorithm (ICU's), right-to-left
// runs reversed with their brackets mirrored, in a left-to-right line as every line of the games
// is ("4. <a right-to-left name>" keeps its place number on the left). False (and *visual
// untouched) for text with no such letter, which is drawn as it stands.
bool visualOrder(std::string_view text, std::string* visual);

// The text as the games' fonts draw it, one glyph a character with no shaping: composed first
// (Unicode's canonical composition, NFC: a letter typed with its marks is the one composed glyph
// where Unicode has it, Hangul jamo their syllable), then in drawing order as visualOrder puts it.
// False (and *drawn untouched) when that is the text as it stands.
bool drawnForm(std::string_view text, std::string* drawn);

}  // namespace platform

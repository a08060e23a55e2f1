/*
 * Puts UTF-8 text into the order a left-to-right font with no shaping draws it, through ICU.
 * drawnForm composes text to NFC when it is not composed already, then passes it to visualOrder.
 * visualOrder acts only on text holding a right-to-left code point: it converts to UTF-16, swaps
 * Arabic letters for their joined presentation forms, reorders the line by the bidi algorithm and
 * converts back to UTF-8.
 */
#include "platform/bidi.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/ubidi.h>
#include <unicode/ushape.h>
#include <unicode/ustring.h>

#include <vector>

#include "platform/utf8.h"

namespace platform {

namespace {

bool rightToLeft(char32_t c) {
  // Whole block ranges are tested, so any code point in them, marks and digits included, counts as
  // right-to-left.
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
         (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

}  // namespace

bool visualOrder(std::string_view text, std::string* visual) {
  bool any = false;
  // ASCII bytes are stepped over without decoding; the scan ends at the first right-to-left code
  // point.
  for (std::size_t at = 0; at < text.size() && !any;) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    any = rightToLeft(nextCharacter(text, at));
  }
  // Text over 4096 bytes gets the same answer as text with no right-to-left letter: not reordered.
  if (!any || text.size() > 4096) return false;

  UErrorCode err = U_ZERO_ERROR;
  int32_t length = 0;
  // UTF-16 never needs more units than the UTF-8 bytes it came from, so size plus one suffices;
  // invalid bytes become U+FFFD.
  std::vector<UChar> logical(text.size() + 1);
  u_strFromUTF8WithSub(logical.data(), static_cast<int32_t>(logical.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &err);
  if (U_FAILURE(err)) return false;
  // Twice the length leaves room because GROW_SHRINK lets shaping change the number of units, as
  // when a lam-alef pair becomes one ligature.
  std::vector<UChar> shaped(static_cast<std::size_t>(length) * 2 + 1);
  err = U_ZERO_ERROR;
  const int32_t shapedLength =
      u_shapeArabic(logical.data(), length, shaped.data(), static_cast<int32_t>(shaped.size()),
                    U_SHAPE_LETTERS_SHAPE | U_SHAPE_LENGTH_GROW_SHRINK | U_SHAPE_TEXT_DIRECTION_LOGICAL, &err);
  if (U_FAILURE(err)) return false;

  UBiDi* bidi = ubidi_openSized(shapedLength, 0, &err);
  if (U_FAILURE(err) || !bidi) return false;
  std::vector<UChar> ordered(static_cast<std::size_t>(shapedLength) + 1);
  // UBIDI_LTR fixes a left-to-right paragraph level, so a leading place number stays on the left;
  // removing bidi controls only shortens the text, so shapedLength plus one suffices.
  ubidi_setPara(bidi, shaped.data(), shapedLength, UBIDI_LTR, nullptr, &err);
  int32_t orderedLength = 0;
  if (U_SUCCESS(err))
    orderedLength = ubidi_writeReordered(bidi, ordered.data(), static_cast<int32_t>(ordered.size()),
                                         UBIDI_DO_MIRRORING | UBIDI_REMOVE_BIDI_CONTROLS, &err);
  ubidi_close(bidi);
  if (U_FAILURE(err)) return false;

  // One UTF-16 unit gives at most 3 UTF-8 bytes, and a surrogate pair gives 4 for 2 units.
  std::string out(static_cast<std::size_t>(orderedLength) * 3 + 1, '\0');
  int32_t bytes = 0;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &bytes, ordered.data(), orderedLength, 0xFFFD,
                     nullptr, &err);
  if (U_FAILURE(err)) return false;
  out.resize(static_cast<std::size_t>(bytes));
  *visual = std::move(out);
  return true;
}

bool drawnForm(std::string_view text, std::string* drawn) {
  bool ascii = true;
  // Pure ASCII is already composed and has no right-to-left letter, so it is answered before ICU
  // is asked.
  for (const char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return false;
  std::string composed;
  bool changed = false;
  UErrorCode err = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(err);
  const icu::StringPiece piece(text.data(), static_cast<int32_t>(text.size()));
  // isNormalizedUTF8 avoids composing text already in NFC; text over 4096 bytes is left
  // uncomposed.
  if (U_SUCCESS(err) && text.size() <= 4096 && !nfc->isNormalizedUTF8(piece, err) && U_SUCCESS(err)) {
    icu::StringByteSink<std::string> sink(&composed, static_cast<int32_t>(text.size()));
    nfc->normalizeUTF8(0, piece, sink, nullptr, err);
    changed = U_SUCCESS(err);
  }
  // Composed text needing no reordering is still returned because composing changed it; unchanged
  // text with no right-to-left letter gives false.
  if (visualOrder(changed ? std::string_view(composed) : text, drawn)) return true;
  if (!changed) return false;
  *drawn = std::move(composed);
  return true;
}

}  // namespace platform

/*
 * Wraps fontconfig for choosing fallback faces. The constructor asks for the faces sorted for a
 * family and keeps each scalable, non-colour TrueType or CFF face with a copy of its character
 * set. faceFor then scans these in that order for the first that covers a character. Impl holds
 * faces and charsets in parallel vectors of one index, and the destructor releases the charset
 * copies. match returns the single best file for a pattern.
 */
#include "platform/font_faces.h"

#include <fontconfig/fontconfig.h>
#include <unicode/uchar.h>

#include <vector>

#include "platform/log.h"

namespace platform {

struct SystemFaces::Impl {
  std::vector<SystemFace> faces;
  std::vector<FcCharSet*> charsets;  // one a face, owned
};

SystemFaces::SystemFaces(const std::string& family) : impl_(std::make_unique<Impl>()) {
  if (!FcInit()) {
    logLine("Fonts: the font configuration could not be read");
    return;
  }
  // The parsed pattern takes the comma list of families, so the default tries DejaVu Sans before
  // the sans-serif alias.
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!pattern) return;
  // Fontconfig needs configuration and default substitution applied to a pattern before it can
  // sort or match against it.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // Untrimmed: a face left out below (a colour one) must not hide the faces after it.
  FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  if (!sorted) return;
  for (int i = 0; i < sorted->nfont; ++i) {
    FcPattern* font = sorted->fonts[i];
    FcChar8* file = nullptr;
    FcCharSet* charset = nullptr;
    FcBool scalable = FcFalse, colour = FcFalse;
    int index = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || !charset) continue;
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) continue;
    if (FcPatternGetBool(font, FC_COLOR, 0, &colour) == FcResultMatch && colour) continue;
    FcChar8* format = nullptr;
    // A face with no recorded format is kept; one reported as anything but TrueType or CFF is
    // dropped.
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch && format) {
      const std::string f = reinterpret_cast<const char*>(format);
      if (f != "TrueType" && f != "CFF") continue;
    }
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    // Only the low 16 bits of FC_INDEX, the face within a collection file, are kept.
    impl_->faces.push_back({reinterpret_cast<const char*>(file), index & 0xFFFF});
    // The charset belongs to a pattern freed with sorted below, so a reference-counted copy is
    // taken, at the same index as its face.
    impl_->charsets.push_back(FcCharSetCopy(charset));
  }
  FcFontSetDestroy(sorted);
}

SystemFaces::~SystemFaces() {
  for (FcCharSet* c : impl_->charsets) FcCharSetDestroy(c);
}

const SystemFace* SystemFaces::faceFor(char32_t c) const {
  // The scan follows fontconfig's ranking, so the best-ranked face holding c wins.
  for (std::size_t i = 0; i < impl_->faces.size(); ++i)
    if (FcCharSetHasChar(impl_->charsets[i], c)) return &impl_->faces[i];
  return nullptr;
}

std::string SystemFaces::match(const std::string& name) {
  if (!FcInit()) return {};
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
  if (!pattern) return {};
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::string path;
  FcChar8* file = nullptr;
  // file points into found, so it is copied into path before found is destroyed.
  if (found && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file)
    path = reinterpret_cast<const char*>(file);
  if (found) FcPatternDestroy(found);
  return path;
}

bool drawnAsNothing(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

}  // namespace platform

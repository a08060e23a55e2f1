// The faces installed on the system, found through its font configuration, for drawing
// characters the games' own faces lack.
#pragma once

#include <memory>
#include <string>

namespace platform {

// A face of the system's font configuration.
struct SystemFace {
  std::string file;
  int index = 0;  // the face within a collection file
};

// The interface's family: DejaVu Sans for the scripts it has (Latin, Greek, Cyrillic, Armenian,
// Georgian, Hebrew, Arabic), as it was before the Noto faces came in, which fontconfig would
// otherwise put first for Latin, Greek and Cyrillic; then the system's sans-serif faces for the
// rest.
inline constexpr const char* kInterfaceFamily = "DejaVu Sans,sans-serif";

// The system's faces through fontconfig: the faces in the order it gives for a family
// ("sans-serif", "monospace:bold"), outline faces only (bitmap and colour faces cannot be sized
// into a glyph atlas).
class SystemFaces {
 public:
  explicit SystemFaces(const std::string& family = kInterfaceFamily);
  ~SystemFaces();
  SystemFaces(const SystemFaces&) = delete;
  SystemFaces& operator=(const SystemFaces&) = delete;

  // The first face that has the character; nullptr when none has it.
  const SystemFace* faceFor(char32_t c) const;
  // The file of the face that best matches a fontconfig pattern ("DejaVu Sans:bold"); empty when
  // the configuration has none.
  static std::string match(const std::string& pattern);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Whether a character is drawn as nothing, whatever a face has for it: Unicode's default-ignorable
// characters (joiners, variation selectors, the tags of a flag's emoji), which a font with no
// shaping draws as no glyph, never as the missing mark.
bool drawnAsNothing(char32_t c);

}  // namespace platform

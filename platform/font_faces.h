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

// The system's faces through fontconfig: the faces in the order it gives for a family
// ("sans-serif", "monospace:bold"), outline faces only (bitmap and colour faces cannot be sized
// into a glyph atlas).
class SystemFaces {
 public:
  explicit SystemFaces(const std::string& family = "sans-serif");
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

}  // namespace platform

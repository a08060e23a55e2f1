// The interface's fonts: the built-in face for Latin-1, merged with faces the system's font
// configuration finds for every other character the interface draws, and a large bold face for
// titles.
//
// The atlas starts with Latin-1 only. The characters the interface draws that it lacks are noted
// as they are drawn (ui_text_capture.h); between frames refresh() looks a face up for each (the
// first of fontconfig's sans-serif list that has it), adds it (with the rest of its 128-character
// block, below the CJK blocks, so that typing a name in one script does not rebuild the atlas
// at every letter) and builds the atlas again. A character that no installed face has, or that
// lies beyond the 16-bit characters the interface library holds (most emoji), is drawn as the
// missing mark: a hollow box, never a question mark. A character drawn as nothing (a joiner, a
// variation selector: platform::drawnAsNothing) is an empty glyph with no advance.
#pragma once

#include <imgui.h>

#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/font_faces.h"
#include "platform/media/ui_text_capture.h"

namespace platform {

class UiFonts : public DrawnTextListener {
 public:
  static constexpr ImWchar kMissingMark = 0xFFFD;  // the character the hollow box stands for
  static constexpr float kSize = 13.0f;            // the built-in face's size in pixels

  // Sets `atlas` up (built, with the FreeType builder) and listens to the text drawn with it.
  explicit UiFonts(ImFontAtlas& atlas);
  ~UiFonts() override;
  UiFonts(const UiFonts&) = delete;
  UiFonts& operator=(const UiFonts&) = delete;

  // Between frames: gives the atlas the characters drawn since the last call that it lacked.
  // True when the atlas was built again (its texture must then be made again; fonts of the
  // atlas are new objects).
  bool refresh();

  // The face a character is drawn from: nullptr for the built-in face and for the missing mark.
  const SystemFace* faceOf(char32_t c) const;
  // Characters drawn with no face for them (shown as the missing mark), in the order met.
  const std::vector<char32_t>& missing() const { return missing_; }
  int builds() const { return builds_; }

  void drawnText(const ImFont& font, const char* begin, const char* end) override;

 private:
  void build();
  const std::vector<char>& fileData(const std::string& path);

  ImFontAtlas& atlas_;
  SystemFaces faces_;
  std::string titleFile_;
  std::bitset<65536> settled_;         // characters already looked at (kept or missing)
  std::vector<ImWchar> pending_;       // drawn, lacking, not yet looked at
  std::map<const SystemFace*, std::set<ImWchar>> wanted_;  // per face, the characters it gives
  std::map<char32_t, const SystemFace*> sources_;
  std::set<ImWchar> invisible_;        // drawn as nothing
  std::vector<char32_t> missing_;
  std::map<std::string, std::vector<char>> files_;         // font files read, kept for rebuilds
  std::vector<ImVector<ImWchar>> ranges_;                  // the merged faces' ranges of the last build
  int builds_ = 0;
};

}  // namespace platform

// The interface's fonts: the built-in face for Latin-1, merged with faces the system's font
// configuration finds for every other character the interface draws, and a large bold face for
// titles.
//
// The atlas starts with Latin-1 only. The characters the interface draws that it lacks are noted
// as they are drawn (ui_text_capture.h); between frames refresh() looks a face up for each (the
// first of the interface family's faces that has it: font_faces.h), adds it (with the rest of its
// 128-character block, below the CJK blocks, so that typing a name in one script does not rebuild
// the atlas at every letter) and builds the atlas again. A character that no installed face has is drawn
// as the missing mark: a hollow box, never a question mark. A character drawn as nothing
// (a joiner, a variation selector: platform::drawnAsNothing) is an empty glyph with no advance.
//
// The interface library holds 16-bit characters. A character beyond U+FFFF (an emoji, Adlam) is
// drawn with a glyph of the atlas's own on a private-use character that stands in for it, and so
// is a private-use character itself (with the glyph a face has for it, or the missing mark), so
// that no text's own private-use character is ever drawn as, or taken for, another's stand-in:
// the text the interface draws and measures has the stand-in in its place (ui_text_capture.h),
// and refresh() draws the character's glyph from its face into the atlas with FreeType, as the
// library's FreeType builder draws the others. The stand-ins are given back once nothing draws
// or holds them (stand_in_pool.h), and the glyph goes with its stand-in: the atlas holds at most
// one glyph a stand-in, however many such characters a run meets. A stand-in given to another
// character in a frame is drawn as the missing mark until its new glyph is in, never with the
// glyph of the character it stood for.
#pragma once

#include <imgui.h>

#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font_faces.h"
#include "platform/media/stand_in_pool.h"
#include "platform/media/ui_text_capture.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace platform {

class UiFonts : public DrawnTextListener {
 public:
  static constexpr ImWchar kMissingMark = 0xFFFD;  // the character the hollow box stands for
  static constexpr float kSize = 13.0f;            // the built-in face's size in pixels

  // Sets `atlas` up (built, with the FreeType builder) and listens to the text drawn with it.
  // `standIns`: how many private-use characters stand in for others (fewer than all 6,400 only
  // in tests, so that they are given back soon).
  explicit UiFonts(ImFontAtlas& atlas, int standIns = StandInPool::kSize);
  ~UiFonts() override;
  UiFonts(const UiFonts&) = delete;
  UiFonts& operator=(const UiFonts&) = delete;

  // Between frames: gives the atlas the characters drawn since the last call that it lacked.
  // True when the atlas was built again (its texture must then be made again; fonts of the
  // atlas are new objects).
  bool refresh();

  // The face a character is drawn from: nullptr for the built-in face and for the missing mark.
  const SystemFace* faceOf(char32_t c) const;
  // Characters drawn with no face for them (shown as the missing mark): those of the 16-bit plane
  // in the order met, then those that hold a stand-in now.
  std::vector<char32_t> missing() const;
  int builds() const { return builds_; }

  void drawnText(const ImFont& font, const char* begin, const char* end) override;
  bool standIns(std::string_view text, std::string* out) override;
  char32_t heldAs(char32_t c) override;
  char32_t heldCharacter(char32_t standIn) const override;
  void keepHeld(char32_t standIn) override;
  // The character that stands in for c (beyond U+FFFF, or private-use) in the atlas; 0 when none
  // does now.
  ImWchar standInFor(char32_t c) const;
  // The glyphs the atlas holds for stand-ins, and their bitmaps' bytes.
  std::size_t standInGlyphs() const { return planeGlyphs_.size(); }
  std::size_t standInGlyphBytes() const;

 private:
  // A glyph drawn for a character beyond U+FFFF, to be put in the atlas at its stand-in.
  struct PlaneGlyph {
    ImWchar standIn = 0;
    int width = 0, height = 0, left = 0, top = 0;  // the bitmap, and where it stands from the pen
    float advance = 0;
    std::vector<unsigned char> alpha;  // width × height, rows from the top
  };
  // The pixel size a face is merged at: the size that gives it the em of the interface's first
  // face (DejaVu Sans) at kSize.
  float sizeOf(const SystemFace& face);
  bool drawPlaneGlyph(const SystemFace& face, char32_t c, PlaneGlyph& glyph);
  // The face opened with FreeType at its size, kept for the glyphs drawn from it later; nullptr
  // when it cannot be.
  FT_FaceRec_* openFace(const SystemFace& face);
  void build();
  const std::vector<char>& fileData(const std::string& path);
  // The stand-in of c (heldAsStandIn), used in this frame, for a box or for a panel's text; 0
  // when none can be given.
  ImWchar standInOf(char32_t c, bool box);
  long frame() const;

  ImFontAtlas& atlas_;
  SystemFaces faces_;
  std::string titleFile_;
  std::bitset<65536> settled_;         // characters already looked at (kept or missing)
  std::vector<ImWchar> pending_;       // drawn, lacking, not yet looked at
  std::map<const SystemFace*, std::set<ImWchar>> wanted_;  // per face, the characters it gives
  std::map<char32_t, const SystemFace*> sources_;
  std::set<ImWchar> invisible_;        // drawn as nothing (stand-ins too)
  StandInPool standIns_;
  std::set<ImWchar> pendingPlane_;       // stand-ins given since the last refresh
  std::map<ImWchar, PlaneGlyph> planeGlyphs_;  // by stand-in
  std::set<ImWchar> planeMissing_;       // stand-ins whose character no face has
  float ascent_ = 0;                     // the built-in face's, in pixels
  float em_ = kSize / 1.164f;            // the merged faces' em in pixels (DejaVu Sans's at kSize)
  std::map<const SystemFace*, float> sizes_;
  std::vector<char32_t> missing_;
  std::map<std::string, std::vector<char>> files_;         // font files read, kept for rebuilds
  FT_LibraryRec_* freeType_ = nullptr;                     // for the glyphs drawn for stand-ins
  std::map<const SystemFace*, FT_FaceRec_*> openFaces_;
  std::vector<ImVector<ImWchar>> ranges_;                  // the merged faces' ranges of the last build
  int builds_ = 0;
};

}  // namespace platform

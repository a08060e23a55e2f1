#include "platform/media/ui_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui_freetype.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>

#include "platform/log.h"
#include "platform/utf8.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// The interface's atlas

namespace {

// Characters below the CJK blocks come with the rest of their 128-character block.
constexpr char32_t kFirstLargeBlock = 0x2E80;

// The missing mark's cell: a hollow box on the line, as wide as a character of the built-in face.
constexpr int kMarkWidth = 6, kMarkHeight = 9, kMarkTop = 2;
constexpr float kMarkAdvance = 7.0f;

// Turns a sorted set into the library's zero-terminated list of inclusive pairs, with consecutive
// characters joined into one pair: {0x410, 0x411, 0x412, 0x430} gives 0x410,0x412, 0x430,0x430, 0.
ImVector<ImWchar> rangesOf(const std::set<ImWchar>& chars) {
  ImVector<ImWchar> r;
  for (auto it = chars.begin(); it != chars.end();) {
    const ImWchar first = *it;
    ImWchar last = first;
    for (++it; it != chars.end() && *it == last + 1; ++it) last = *it;
    r.push_back(first);
    r.push_back(last);
  }
  r.push_back(0);
  return r;
}

// A face's line (its ascender and descender together) over its em. The library's FreeType builder
// sizes a face by its line, and a face made for tall scripts (Myanmar, Tibetan) has a line of
// nearly two ems: at the interface's size its letters would be half as big as the Latin ones.
float lineOverEm(const std::vector<char>& data, int index) {
  // Returns 0 when the data is empty, FreeType cannot start, the face cannot be opened, or its
  // metrics are unusable; every caller treats 0 as "use the default size".
  float ratio = 0;
  FT_Library library = nullptr;
  if (data.empty() || FT_Init_FreeType(&library) != 0) return 0;
  FT_Face f = nullptr;
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.data()), static_cast<FT_Long>(data.size()),
                         index, &f) == 0) {
    if (f->units_per_EM > 0 && f->ascender > f->descender)
      ratio = static_cast<float>(f->ascender - f->descender) / static_cast<float>(f->units_per_EM);
    FT_Done_Face(f);
  }
  FT_Done_FreeType(library);
  return ratio;
}

}  // namespace

// The ratio is measured once, from the face that has 'A'; if none has it, em_ keeps its default
// from the header.
UiFonts::UiFonts(ImFontAtlas& atlas, int standIns) : atlas_(atlas), standIns_(standIns) {
  // The em every merged face is given: that of the interface's first face at the built-in size.
  if (const SystemFace* first = faces_.faceFor('A'))
    if (const float ratio = lineOverEm(fileData(first->file), first->index); ratio > 0) em_ = kSize / ratio;
  titleFile_ = SystemFaces::match("DejaVu Sans:bold");
  // The built-in face's characters and the mark need no look-up.
  for (char32_t c = 0; c < 0x100; ++c) settled_.set(c);
  // Marking these settled keeps drawnText from queueing them for a face look-up.
  settled_.set(kMissingMark);
  build();
  listenToDrawnText(&atlas_, this);
}

UiFonts::~UiFonts() {
  listenToDrawnText(&atlas_, nullptr);
  for (const auto& [face, f] : openFaces_)
    if (f) FT_Done_Face(f);
  if (freeType_) FT_Done_FreeType(freeType_);
}

// A file that cannot be read is cached as empty, so it is not read again and its face is skipped
// at every build.
const std::vector<char>& UiFonts::fileData(const std::string& path) {
  auto it = files_.find(path);
  if (it != files_.end()) return it->second;
  // Read whole at once (a face for a large script is megabytes).
  std::vector<char> data;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1; size > 0) {
    data.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(data.data(), size)) data.clear();
  }
  // The returned reference must stay valid across later calls: the atlas is given this buffer with
  // FontDataOwnedByAtlas false, and a std::map does not move its values on insert.
  return files_.emplace(path, std::move(data)).first->second;
}

void UiFonts::build() {
  const auto start = std::chrono::steady_clock::now();
  for (int attempt = 0; attempt < 2; ++attempt) {
    atlas_.Clear();
    atlas_.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    ranges_.clear();
    ImFont* ui = atlas_.AddFontDefault();
    if (attempt == 0) {  // the second attempt, after a face failed, is Latin-1 only
      ranges_.reserve(wanted_.size());
      for (const auto& [face, chars] : wanted_) {
        const std::vector<char>& data = fileData(face->file);
        if (data.empty() || chars.empty()) continue;
        ranges_.push_back(rangesOf(chars));
        ImFontConfig merged;
        merged.MergeMode = true;
        merged.FontNo = face->index;
        // The atlas borrows the bytes held in files_ instead of copying or freeing them.
        merged.FontDataOwnedByAtlas = false;
        merged.PixelSnapH = true;
        ImStrncpy(merged.Name, face->file.c_str(), sizeof merged.Name);
        atlas_.AddFontFromMemoryTTF(const_cast<char*>(data.data()), static_cast<int>(data.size()), sizeOf(*face), &merged,
                                    ranges_.back().Data);
      }
    }
    // The mark is a custom rectangle, so its pixels are written by this code after Build has
    // packed it.
    const int mark = atlas_.AddCustomRectFontGlyph(ui, kMissingMark, kMarkWidth, kMarkHeight, kMarkAdvance,
                                                   ImVec2(0, kMarkTop));
    std::vector<int> planeRects;
    for (const auto& [standIn, g] : planeGlyphs_)
      planeRects.push_back(atlas_.AddCustomRectFontGlyph(ui, g.standIn, std::max(g.width, 1), std::max(g.height, 1),
                                                         g.advance, ImVec2(static_cast<float>(g.left),
                                                                           std::round(ascent_) - static_cast<float>(g.top))));
    // The title face: the game's name, drawn large.
    if (!titleFile_.empty()) {
      const std::vector<char>& data = fileData(titleFile_);
      if (!data.empty()) {
        ImFontConfig title;
        title.FontDataOwnedByAtlas = false;
        atlas_.AddFontFromMemoryTTF(const_cast<char*>(data.data()), static_cast<int>(data.size()), 64.0f, &title);
      }
    }
    // On failure the loop clears the atlas and tries again.
    if (!atlas_.Build()) {
      logLine("Fonts: the interface's atlas could not be built with %zu system faces%s", wanted_.size(),
              attempt == 0 ? "; trying Latin-1 only" : "");
      continue;
    }
    // The mark: a hollow box.
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas_.GetTexDataAsAlpha8(&pixels, &width, &height);
    if (const ImFontAtlasCustomRect* r = atlas_.GetCustomRectByIndex(mark); r && r->IsPacked() && pixels)
      for (int y = 0; y < r->Height; ++y)
        for (int x = 0; x < r->Width; ++x) {
          const bool edge = x == 0 || y == 0 || x == r->Width - 1 || y == r->Height - 1;
          pixels[(r->Y + y) * width + r->X + x] = edge ? 0xFF : 0x00;
        }
    // Drawn-as-nothing characters get a glyph with no bitmap and zero advance, so they neither
    // draw nor take space.
    for (const ImWchar c : invisible_) ui->AddGlyph(nullptr, c, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f);
    std::size_t k = 0;
    // planeRects was filled in the same map order, so the k-th rectangle belongs to the k-th
    // glyph.
    for (auto it = planeGlyphs_.begin(); it != planeGlyphs_.end() && pixels; ++it, ++k) {
      const PlaneGlyph& g = it->second;
      const ImFontAtlasCustomRect* r = atlas_.GetCustomRectByIndex(planeRects[k]);
      if (!r || !r->IsPacked()) continue;
      for (int y = 0; y < g.height; ++y)
        std::copy_n(g.alpha.data() + static_cast<std::ptrdiff_t>(y) * g.width, g.width,
                    pixels + static_cast<std::ptrdiff_t>(r->Y + y) * width + r->X);
    }
    // BuildLookupTable must come after the glyphs added above, so that lookups find them.
    // Characters without a glyph then fall back to the hollow box.
    ui->FallbackChar = kMissingMark;
    ui->BuildLookupTable();
    ascent_ = ui->Ascent;
    ++builds_;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    logLine("Fonts: the interface's atlas holds %d glyphs from %zu system faces, %d x %d texels (%.1f ms)",
            ui->Glyphs.Size, ranges_.size(), width, height, ms);
    return;
  }
}

void UiFonts::drawnText(const ImFont& font, const char* begin, const char* end) {
  for (const char* p = begin; p < end;) {
    // ASCII is always in the built-in face, so it is skipped one byte at a time without decoding.
    if (static_cast<unsigned char>(*p) < 0x80) {
      ++p;
      continue;
    }
    unsigned int c = 0;
    // ImTextCharFromUtf8 returns the number of bytes it read, so p moves on by one whole
    // character.
    p += ImTextCharFromUtf8(&c, p, end);
    // A character beyond U+FFFF or a private-use one is drawn through its stand-in (standIns),
    // never looked up itself: so no text's own private-use character is taken for another's glyph.
    if (c == 0 || heldAsStandIn(c) || settled_.test(c)) continue;
    // Only text drawn with the atlas's first font (the interface font) is noted. A character it
    // already has, for example from a block added earlier, is skipped.
    if (&font != atlas_.Fonts[0] || font.FindGlyphNoFallback(static_cast<ImWchar>(c))) continue;
    // Each character is queued only once; settled_ keeps a later frame from adding it to pending_
    // again.
    settled_.set(c);
    pending_.push_back(static_cast<ImWchar>(c));
  }
}

bool UiFonts::refresh() {
  if (pending_.empty() && pendingPlane_.empty()) return false;
  for (const ImWchar standIn : pendingPlane_) {
    const char32_t c = standIns_.character(standIn);
    if (c == 0) continue;
    if (drawnAsNothing(c)) {  // held in a text box: an empty glyph with no advance
      invisible_.insert(standIn);
      continue;
    }
    const SystemFace* face = faces_.faceFor(c);
    PlaneGlyph glyph;
    glyph.standIn = standIn;
    if (!face || !drawPlaneGlyph(*face, c, glyph)) {
      planeMissing_.insert(standIn);
      continue;
    }
    sources_[c] = face;
    planeGlyphs_[standIn] = std::move(glyph);
  }
  pendingPlane_.clear();
  for (const ImWchar c : pending_) {
    if (drawnAsNothing(c)) {
      invisible_.insert(c);
      continue;
    }
    const SystemFace* face = faces_.faceFor(c);
    if (!face) {
      missing_.push_back(c);
      continue;
    }
    sources_[c] = face;
    std::set<ImWchar>& chars = wanted_[face];
    chars.insert(c);
    // Example: c = U+0416 gives the block U+0400 to U+047F. Every unsettled character in it that
    // the same face has is added too, so the next letters of that script need no rebuild.
    if (c < kFirstLargeBlock) {
      const char32_t first = c & ~char32_t{0x7F};
      for (char32_t o = first; o < first + 0x80; ++o)
        if (!settled_.test(o) && !drawnAsNothing(o) && faces_.faceFor(o) == face) {
          settled_.set(o);
          sources_[o] = face;
          chars.insert(static_cast<ImWchar>(o));
        }
    }
  }
  pending_.clear();
  build();
  return true;
}

float UiFonts::sizeOf(const SystemFace& face) {
  auto it = sizes_.find(&face);
  if (it == sizes_.end()) {
    const float ratio = lineOverEm(fileData(face.file), face.index);
    // Example: with em_ at its default of 13 / 1.164 (about 11.17) and a face whose line is 1.9
    // ems, the size is round(21.2) = 21 pixels.
    it = sizes_.emplace(&face, ratio > 0 ? std::round(em_ * ratio) : kSize).first;
  }
  return it->second;
}

FT_Face UiFonts::openFace(const SystemFace& face) {
  // A face that failed to open is cached as nullptr, so it is not tried again.
  if (const auto it = openFaces_.find(&face); it != openFaces_.end()) return it->second;
  FT_Face f = nullptr;
  const std::vector<char>& data = fileData(face.file);
  if (!data.empty() && (freeType_ || FT_Init_FreeType(&freeType_) == 0) &&
      FT_New_Memory_Face(freeType_, reinterpret_cast<const FT_Byte*>(data.data()), static_cast<FT_Long>(data.size()),
                         face.index, &f) == 0) {
    // Sized as the library's FreeType builder sizes the merged faces.
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    // FreeType sizes are 26.6 fixed point: 21 pixels is requested as 1344.
    request.height = static_cast<FT_Long>(std::round(sizeOf(face))) * 64;  // whole pixels, as the builder asks
    if (FT_Request_Size(f, &request) != 0) {
      FT_Done_Face(f);
      f = nullptr;
    }
  }
  openFaces_.emplace(&face, f);
  return f;
}

bool UiFonts::drawPlaneGlyph(const SystemFace& face, char32_t c, PlaneGlyph& glyph) {
  const FT_Face f = openFace(face);
  // Drawn as the library's FreeType builder draws the merged faces.
  if (!f || FT_Load_Char(f, c, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL | FT_LOAD_RENDER) != 0 ||
      f->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
    return false;
  const FT_Bitmap& b = f->glyph->bitmap;
  glyph.width = static_cast<int>(b.width);
  glyph.height = static_cast<int>(b.rows);
  glyph.left = f->glyph->bitmap_left;
  glyph.top = f->glyph->bitmap_top;
  // The advance is 26.6 fixed point, rounded up to whole pixels: 830 / 64 = 12.97 gives 13.
  glyph.advance = std::ceil(static_cast<float>(f->glyph->advance.x) / 64.0f);
  glyph.alpha.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
  for (int y = 0; y < glyph.height; ++y)
    std::copy_n(b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch, glyph.width,
                glyph.alpha.data() + static_cast<std::ptrdiff_t>(y) * glyph.width);
  return true;
}

bool UiFonts::standIns(std::string_view text, std::string* out) {
  std::string shown;
  shown.reserve(text.size());
  bool any = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t from = at;
    const char32_t c = nextCharacter(text, at);
    if (!heldAsStandIn(c)) {
      shown.append(text.substr(from, at - from));
      continue;
    }
    any = true;
    // A held character drawn as nothing is dropped from the text.
    if (drawnAsNothing(c)) continue;
    const char32_t standIn = standInOf(c, false);
    if (standIn == 0) {  // all taken: the mark
      // The mark's character, kMissingMark, in UTF-8.
      shown += "\xEF\xBF\xBD";
      continue;
    }
    char bytes[5] = {};
    shown += ImTextCharToUtf8(bytes, standIn);
  }
  // False tells the caller that the text needs no change, so *out is left untouched.
  if (!any) return false;
  *out = std::move(shown);
  return true;
}

// Without a context the frame is 0.
long UiFonts::frame() const { return ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : 0; }

ImWchar UiFonts::standInOf(char32_t c, bool box) {
  const StandInPool::Given given = standIns_.take(c, frame(), box);
  const auto standIn = static_cast<ImWchar>(given.standIn);
  if (!given.fresh) return standIn;
  if (given.before != 0) {
    // Given back: its old glyph goes, and until the new one is in the atlas it draws as the mark.
    sources_.erase(given.before);
    planeGlyphs_.erase(standIn);
    planeMissing_.erase(standIn);
    invisible_.erase(standIn);
    if (!atlas_.Fonts.empty()) {
      ImFont& ui = *atlas_.Fonts[0];
      if (standIn < ui.IndexLookup.Size) ui.IndexLookup[standIn] = static_cast<ImWchar>(-1);
      if (standIn < ui.IndexAdvanceX.Size) ui.IndexAdvanceX[standIn] = ui.FallbackAdvanceX;
    }
  }
  settled_.set(standIn);
  pendingPlane_.insert(standIn);
  return standIn;
}

char32_t UiFonts::heldAs(char32_t c) { return heldAsStandIn(c) ? standInOf(c, true) : c; }

void UiFonts::keepHeld(char32_t standIn) { standIns_.keep(standIn, frame()); }

char32_t UiFonts::heldCharacter(char32_t standIn) const { return standIns_.character(standIn); }

ImWchar UiFonts::standInFor(char32_t c) const { return static_cast<ImWchar>(standIns_.standInFor(c)); }

std::size_t UiFonts::standInGlyphBytes() const {
  std::size_t bytes = 0;
  for (const auto& [standIn, g] : planeGlyphs_) bytes += g.alpha.size();
  return bytes;
}

std::vector<char32_t> UiFonts::missing() const {
  std::vector<char32_t> all = missing_;
  for (const ImWchar standIn : planeMissing_) all.push_back(standIns_.character(standIn));
  return all;
}

const SystemFace* UiFonts::faceOf(char32_t c) const {
  const auto it = sources_.find(c);
  return it == sources_.end() ? nullptr : it->second;
}

}  // namespace platform

#include "platform/media/ui_fonts.h"

#include <imgui_freetype.h>
#include <imgui_internal.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "platform/log.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// The interface's atlas

namespace {

// Characters below the CJK blocks come with the rest of their 128-character block.
constexpr char32_t kFirstLargeBlock = 0x2E80;

// The missing mark's cell: a hollow box on the line, as wide as a character of the built-in face.
constexpr int kMarkWidth = 6, kMarkHeight = 9, kMarkTop = 2;
constexpr float kMarkAdvance = 7.0f;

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

}  // namespace

UiFonts::UiFonts(ImFontAtlas& atlas) : atlas_(atlas) {
  titleFile_ = SystemFaces::match("DejaVu Sans:bold");
  // The built-in face's characters and the mark need no look-up.
  for (char32_t c = 0; c < 0x100; ++c) settled_.set(c);
  settled_.set(kMissingMark);
  build();
  listenToDrawnText(&atlas_, this);
}

UiFonts::~UiFonts() { listenToDrawnText(&atlas_, nullptr); }

const std::vector<char>& UiFonts::fileData(const std::string& path) {
  auto it = files_.find(path);
  if (it != files_.end()) return it->second;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
        merged.FontDataOwnedByAtlas = false;
        merged.PixelSnapH = true;
        ImStrncpy(merged.Name, face->file.c_str(), sizeof merged.Name);
        atlas_.AddFontFromMemoryTTF(const_cast<char*>(data.data()), static_cast<int>(data.size()), kSize, &merged,
                                    ranges_.back().Data);
      }
    }
    const int mark = atlas_.AddCustomRectFontGlyph(ui, kMissingMark, kMarkWidth, kMarkHeight, kMarkAdvance,
                                                   ImVec2(0, kMarkTop));
    // The title face: the game's name, drawn large.
    if (!titleFile_.empty()) {
      const std::vector<char>& data = fileData(titleFile_);
      if (!data.empty()) {
        ImFontConfig title;
        title.FontDataOwnedByAtlas = false;
        atlas_.AddFontFromMemoryTTF(const_cast<char*>(data.data()), static_cast<int>(data.size()), 64.0f, &title);
      }
    }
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
    for (const ImWchar c : invisible_) ui->AddGlyph(nullptr, c, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f);
    ui->FallbackChar = kMissingMark;
    ui->BuildLookupTable();
    ++builds_;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    logLine("Fonts: the interface's atlas holds %d glyphs from %zu system faces, %d x %d texels (%.1f ms)",
            ui->Glyphs.Size, ranges_.size(), width, height, ms);
    return;
  }
}

void UiFonts::drawnText(const ImFont& font, const char* begin, const char* end) {
  for (const char* p = begin; p < end;) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      ++p;
      continue;
    }
    unsigned int c = 0;
    p += ImTextCharFromUtf8(&c, p, end);
    if (c == 0 || c >= 0x10000 || settled_.test(c)) continue;
    if (&font != atlas_.Fonts[0] || font.FindGlyphNoFallback(static_cast<ImWchar>(c))) continue;
    settled_.set(c);
    pending_.push_back(static_cast<ImWchar>(c));
  }
}

bool UiFonts::refresh() {
  if (pending_.empty()) return false;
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

const SystemFace* UiFonts::faceOf(char32_t c) const {
  const auto it = sources_.find(c);
  return it == sources_.end() ? nullptr : it->second;
}

}  // namespace platform

// What the interface drew in its last frame, for tests that draw with Dear ImGui headless.
#pragma once

#include <imgui.h>

namespace testsupport {

// Whether the last frame drew the glyph of character c of the atlas's first font: a quad with its
// texture corners (the library lays a glyph's corners top left, top right, bottom right, bottom
// left).
inline bool drewGlyph(ImWchar c) {
  const ImFontGlyph* g = ImGui::GetIO().Fonts->Fonts[0]->FindGlyphNoFallback(c);
  if (!g || !g->Visible) return false;
  const ImDrawData* d = ImGui::GetDrawData();
  for (int l = 0; l < d->CmdListsCount; ++l) {
    const ImVector<ImDrawVert>& v = d->CmdLists[l]->VtxBuffer;
    for (int k = 0; k + 2 < v.Size; ++k)
      if (v[k].uv.x == g->U0 && v[k].uv.y == g->V0 && v[k + 2].uv.x == g->U1 && v[k + 2].uv.y == g->V1) return true;
  }
  return false;
}

}  // namespace testsupport

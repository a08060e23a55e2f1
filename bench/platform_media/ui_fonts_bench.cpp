// The interface's fonts taking in what a score server's boards bring: the frame that first draws
// a board's new characters beyond U+FFFF (400, 2,000 and 6,400 of them, each with a glyph from a
// system face), timed with the atlas built again for them; and the atlas after 50,000 different
// characters have been drawn, a board of 400 a frame, each board once (memory: the atlas's
// texture, its glyphs, the process's resident set after 10,000 and after 50,000; most of it is
// the font files read, one for each script met).
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/resident.h"
#include "platform/font_faces.h"
#include "platform/media/ui_fonts.h"

namespace {

using benchsupport::residentMB;

// Characters beyond U+FFFF that a system face draws (emoji, historic scripts, symbols), in order;
// then, for more, CJK Extension B and on, which no face the project installs has.
const std::vector<char32_t>& drawable() {
  static const std::vector<char32_t> all = [] {
    std::vector<char32_t> found;
    const platform::SystemFaces faces;
    for (char32_t c = 0x10000; c < 0x20000; ++c)
      if (!platform::drawnAsNothing(c) && faces.faceFor(c)) found.push_back(c);
    return found;
  }();
  return all;
}

char32_t nthCharacter(std::size_t n) {
  const std::vector<char32_t>& d = drawable();
  return n < d.size() ? d[n] : static_cast<char32_t>(0x20000 + (n - d.size()));
}

// The n-th of 50,000 different characters: two in five have a face (20,000 of them), the others
// none, on every board.
char32_t mixedCharacter(std::size_t n) {
  if (n % 5 < 2 && n / 5 * 2 + 1 < drawable().size()) return drawable()[n / 5 * 2 + n % 5];
  return static_cast<char32_t>(0x20000 + n);
}

// A board: rows of 20 characters, as names are, drawn in one window.
std::vector<std::string> board(std::size_t from, std::size_t count, char32_t (*nth)(std::size_t) = nthCharacter) {
  std::vector<std::string> rows;
  for (std::size_t k = 0; k < count; ++k) {
    if (k % 20 == 0) rows.emplace_back();
    char bytes[5] = {};
    rows.back() += ImTextCharToUtf8(bytes, static_cast<unsigned>(nth(from + k)));
  }
  return rows;
}

struct Interface {
  Interface() {
    context = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().DisplaySize = ImVec2(1280, 800);
    fonts = std::make_unique<platform::UiFonts>(*ImGui::GetIO().Fonts);
  }
  ~Interface() {
    fonts.reset();
    ImGui::DestroyContext(context);
  }
  // One frame drawing the rows, then the atlas given what it lacked.
  void frame(const std::vector<std::string>& rows) {
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1200, 780));
    ImGui::Begin("Scores");
    for (const std::string& r : rows) ImGui::TextUnformatted(r.c_str());
    ImGui::End();
    ImGui::Render();
    fonts->refresh();
  }
  ImGuiContext* context = nullptr;
  std::unique_ptr<platform::UiFonts> fonts;
};

// The frame that draws a board of new characters, and the atlas built again for them.
void BM_FrameTakingInNewCharacters(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<std::string> rows = board(0, count);
  for (auto _ : state) {
    state.PauseTiming();
    auto ui = std::make_unique<Interface>();
    ui->frame({"Scores"});
    state.ResumeTiming();
    ui->frame(rows);
    state.PauseTiming();
    ui.reset();
    state.ResumeTiming();
  }
  state.counters["drawable_beyond_FFFF"] = static_cast<double>(drawable().size());
}
BENCHMARK(BM_FrameTakingInNewCharacters)->Arg(400)->Arg(2000)->Arg(6400)->Unit(benchmark::kMillisecond)->Iterations(3);

// 50,000 different characters drawn, a board of 400 a frame, each board once: what the atlas and
// the process hold after.
void BM_AtlasAfterFiftyThousandCharacters(benchmark::State& state) {
  constexpr std::size_t kCharacters = 50000, kBoard = 400;
  for (auto _ : state) {
    Interface ui;
    const double before = residentMB();
    double atTenThousand = 0;
    for (std::size_t from = 0; from < kCharacters; from += kBoard) {
      ui.frame(board(from, kBoard, mixedCharacter));
      if (from + kBoard == 10000) atTenThousand = residentMB() - before;
    }
    ui.frame({"Scores"});
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    state.counters["atlas_texels"] = static_cast<double>(atlas.TexWidth) * atlas.TexHeight;
    state.counters["glyphs"] = atlas.Fonts[0]->Glyphs.Size;
    state.counters["stand_in_glyph_bytes"] = static_cast<double>(ui.fonts->standInGlyphBytes());
    state.counters["resident_MB_added_by_10000"] = atTenThousand;
    state.counters["resident_MB_added"] = residentMB() - before;
  }
}
BENCHMARK(BM_AtlasAfterFiftyThousandCharacters)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Players' names in many scripts on the High Scores boards, the tournament standings and the
// Statistics window of the program's real window under Xvfb, with the score server on 127.0.0.1:
// every character of a name is drawn with the glyph of the face the system's font lookup found
// for it, a character no face has is the hollow-box mark, and none is drawn as a question mark.
// Pictures are left in the build's picture folder.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <vector>

#include "app/application.h"
#include "platform/bidi.h"
#include "platform/media/ui_fonts.h"
#include "tests/app/frame_picture.h"
#include "tests/online/local_server_client.h"
#include "tests/support/test_support.h"
#include "tools/scoreserver/score_server.h"
#include "tools/scoreserver/score_store.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

using namespace std::chrono_literals;

// Latin with accents, Greek, Cyrillic, Arabic, Devanagari, Japanese, an emoji of the 16-bit plane
// and one beyond it.
const std::vector<std::string> kNames = {
    "Zo\xc3\xab_\xc3\x85ngstr\xc3\xb6m-\xc5\x81uk",                                // Zoë_Ångström-Łuk
    "\xce\x9d\xce\xaf\xce\xba\xce\xbf\xcf\x82_\xce\xa0\xce\xb1\xcf\x80\xce\xac\xcf\x82",  // Νίκος_Παπάς
    "\xd0\x92\xd0\xbb\xd0\xb0\xd0\xb4\xd0\xb8\xd0\xbc\xd0\xb8\xd1\x80_\xd0\x81\xd0\xb6",  // Владимир_Ёж
    "\xd9\x85\xd8\xad\xd9\x85\xd8\xaf_\xd8\xb9\xd9\x84\xd9\x8a",                   // محمد_علي
    "\xe0\xa4\xa6\xe0\xa5\x87\xe0\xa4\xb5_\xe0\xa4\xb6\xe0\xa4\xb0\xe0\xa5\x8d\xe0\xa4\xae\xe0\xa4\xbe",  // देव_शर्मा
    "\xe5\xb1\xb1\xe7\x94\xb0\xe5\xa4\xaa\xe9\x83\x8e\xe3\x82\x84\xe3\x81\xbe\xe3\x81\xa0",  // 山田太郎やまだ
    "Golf\xe2\x9b\xb3",                                                            // Golf⛳
    "Grin\xf0\x9f\x98\x80",                                                        // Grin😀
};

double picture(app::Application& a, const std::string& name) {
  return testsupport::writeFrameAndInk(a, std::filesystem::path(TW_PICTURE_DIR) / name);
}

template <typename Done>
void stepUntil(app::Application& a, Done done, int limit = 400) {
  for (int i = 0; i < limit && !done(); ++i) {
    ASSERT_TRUE(a.step()) << "step " << i;
    SDL_Delay(10);
  }
  // A frame to note the new characters, one to draw them.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(a.step()) << "closing step " << i;
}

// Whether the last frame drew the glyph of character c (its texture corner appears).
bool drew(ImWchar c) {
  const ImFontGlyph* g = ImGui::GetIO().Fonts->Fonts[0]->FindGlyphNoFallback(c);
  if (!g || !g->Visible) return false;
  const ImDrawData* d = ImGui::GetDrawData();
  for (int l = 0; d && l < d->CmdListsCount; ++l)
    for (const ImDrawVert& v : d->CmdLists[l]->VtxBuffer)
      if (v.uv.x == g->U0 && v.uv.y == g->V0) return true;
  return false;
}

// Every character of the names shown is drawn from the face the lookup found, or as the mark.
void expectDrawnAsWritten(app::Application& a, const std::vector<std::string>& shown) {
  const platform::UiFonts& fonts = a.window().uiFonts();
  static const platform::SystemFaces faces;
  const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
  ASSERT_EQ(font->FallbackChar, platform::UiFonts::kMissingMark);
  bool marked = false;
  for (const std::string& written : shown) {
    // Right-to-left names are drawn in drawing order, Arabic letters joined (platform/bidi.h).
    std::string name = written;
    platform::visualOrder(written, &name);
    for (const char* p = name.c_str(); *p;) {
      unsigned c = 0;
      p += ImTextCharFromUtf8(&c, p, nullptr);
      SCOPED_TRACE(name + " U+" + std::to_string(c));
      const platform::SystemFace* face = c >= 0x100 && c != platform::UiFonts::kMissingMark ? faces.faceFor(c) : nullptr;
      if (c < 0x100 || face) {
        EXPECT_TRUE(drew(static_cast<ImWchar>(c)));
        if (face) {
          ASSERT_NE(fonts.faceOf(c), nullptr);
          EXPECT_EQ(fonts.faceOf(c)->file, face->file);
        }
      } else {
        marked = true;
        EXPECT_EQ(font->FindGlyph(static_cast<ImWchar>(c)), font->FindGlyph(platform::UiFonts::kMissingMark));
      }
    }
  }
  if (marked) {
    EXPECT_TRUE(drew(platform::UiFonts::kMissingMark));
  }
}

TEST(NamesInEveryScript, BoardsStandingsAndStatisticsDrawThemAsWritten) {
  const auto dir = testsupport::freshDir("names-window");
  scoreserver::ScoreStore store((dir / "scores.sqlite").string());
  ASSERT_TRUE(store.ok());
  ASSERT_TRUE(store.addTournament({0, 5, 72, 1, "2099-12-31T18:00:00Z"}));
  const int id = store.currentTournament()->id;
  for (std::size_t i = 0; i < kNames.size(); ++i)
    ASSERT_EQ(store.recordTournamentRound(kNames[i], 66 + static_cast<int>(i), id, 1), "") << kNames[i];
  auto server = std::make_unique<scoreserver::ScoreServer>(store);
  const int port = server->start("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  testsupport::ScopedEnv address("TARNWICK_SCORE_SERVER", "127.0.0.1:" + std::to_string(port));

  platform::UserDefaults defaults(dir / "UserDefaults.json");
  defaults.setString("lastgolfer", kNames[0]);
  defaults.setInteger("lastgolferSet", 1);
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    defaults.setString("lgName-" + n, kNames[i]);
    defaults.setInteger("lgCourse-" + n, 5);
    defaults.setInteger("lgScore-" + n, 70 + static_cast<int>(i));
    defaults.setInteger("lgPar-" + n, 72);
    defaults.setInteger("lgDifficulty-" + n, 1);
    defaults.setFloat("lgVersion-" + n, 2.36f);
    defaults.setString("lgDateTime-" + n, "2026-12-12 14:00");
  }
  defaults.setInteger("lgGames", static_cast<int>(kNames.size()));
  std::string error;
  auto a = app::Application::open(defaults, &error);
  ASSERT_TRUE(a) << error;
  app::controller& c = a->golf();
  c.online_ = std::make_unique<online::OnlineService>(onlinetest::localServerClient(),
                                                      "http://127.0.0.1:" + std::to_string(port), dir / "Tarnwick");
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    online::RoundSubmission r;
    r.name = kNames[i];
    r.score = r.submittedScore = 60 + static_cast<int>(i);
    r.course = 5;
    r.pars.fill(4);
    r.strokes.fill(4);
    c.online_->submitRound(r);
  }

  c.newGameCourse.selectItemWithTag(5);
  c.newGameDiff.selectItemWithTag(1);
  c.highScores();
  stepUntil(*a, [&] {
    const auto& w = c.onlineUi.highScores;
    return c.highScoresFilled && !w.allTime.busy && !w.recent.busy && w.allTime.rows.size() >= kNames.size();
  });
  c.onlineUi.highScores.askPane = 1;  // the all-time board's tab
  stepUntil(*a, [] { return false; }, 3);
  {
    std::set<std::string> shown;
    for (const auto& row : c.onlineUi.highScores.allTime.rows) shown.insert(row.name);
    for (const std::string& n : kNames) EXPECT_EQ(shown.count(n), 1u) << n;
    expectDrawnAsWritten(*a, kNames);
  }
  EXPECT_GT(picture(*a, "names-high-scores.png"), 0.2);
  c.releaseHighScores();

  c.openTournament();
  stepUntil(*a, [&] { return !c.onlineUi.tournament.busy && !c.onlineUi.tournament.scores.empty(); });
  {
    ASSERT_FALSE(c.onlineUi.tournament.scores.empty());
    std::vector<std::string> shown;
    for (const auto& row : c.onlineUi.tournament.scores)
      for (const std::string& cell : row) shown.push_back(cell);
    std::string all;
    for (const std::string& s : shown) all += s + "\n";
    for (const std::string& n : kNames) EXPECT_NE(all.find(n), std::string::npos) << n << " in\n" << all;
    expectDrawnAsWritten(*a, kNames);
  }
  EXPECT_GT(picture(*a, "names-standings.png"), 0.2);
  c.releaseTournament();

  c.showStats();
  stepUntil(*a, [] { return false; }, 3);
  expectDrawnAsWritten(*a, kNames);
  EXPECT_GT(picture(*a, "names-statistics.png"), 0.1);
  c.closeStats();
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(a->step());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  a->quit();
}

}  // namespace

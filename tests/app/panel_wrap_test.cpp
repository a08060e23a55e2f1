// The messages of the panels (statuses, notes, explanations, the help) wrap inside the panel at
// every size of the game's window: every glyph of a message is drawn, and drawn within what the
// panel shows. Drawn in a Dear ImGui frame of its own (no window, no GL); a message is found in a
// panel's draw list by the atlas coordinates of its glyphs, in order.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/ui/panels.h"
#include "platform/media/alerts.h"
#include "platform/media/ui_fonts.h"
#include "platform/media/ui_text_capture.h"
#include "tests/app/app_harness.h"
#include "tests/support/longest_names.h"
#include "view/glView.h"
#include "view/panels/name_box.h"
#include "view/panels/score_panel.h"

namespace {

struct Ui {
  // `builtIn`: the game's own interface face for Latin-1 (the library's built-in one, 13 pixels).
  Ui(float width, float height, bool builtIn = false) {
    ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(width, height);
    // A face of varying widths, as the game's: blanks do not line up a table's columns in it.
    const char* face = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!builtIn && std::ifstream(face).good()) io.Fonts->AddFontFromFileTTF(face, 15.0f);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  ~Ui() { ImGui::DestroyContext(ctx); }
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  // Frames with the pointer in a corner, drawing what `draw` draws.
  void frames(const std::function<void()>& draw, int count = 4) {
    for (int i = 0; i < count; ++i) {
      ImGuiIO& io = ImGui::GetIO();
      io.DeltaTime = 1.0f / 60;
      io.MousePos = ImVec2(2, io.DisplaySize.y - 2);
      ImGui::NewFrame();
      draw();
      ImGui::Render();
    }
  }

  ImGuiContext* ctx;
};

ImGuiWindow* activeWindow(const std::string& prefix) {
  for (ImGuiWindow* w : GImGui->Windows)
    if (std::string(w->Name).rfind(prefix, 0) == 0 && w->Active) return w;
  return nullptr;
}

// The glyph quads of `text` in `list`, as drawn by one text call: each visible glyph's rectangle
// (blanks and line breaks draw nothing). Empty when the text is not drawn whole: a glyph left out
// (culled past the clip rectangle) or cut (clipped finely) breaks the sequence.
std::vector<ImRect> glyphsOf(const ImDrawList& list, const std::string& text) {
  const ImFont* font = ImGui::GetFont();
  std::vector<const ImFontGlyph*> glyphs;
  for (const char* s = text.c_str(); *s;) {
    unsigned c = 0;
    s += ImTextCharFromUtf8(&c, s, nullptr);
    const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(c));
    if (c != '\n' && g && g->Visible) glyphs.push_back(g);
  }
  const ImVector<ImDrawVert>& v = list.VtxBuffer;
  auto at = [&](int k, const ImFontGlyph* g) {
    return k + 3 < v.Size && v[k].uv.x == g->U0 && v[k].uv.y == g->V0 && v[k + 2].uv.x == g->U1 && v[k + 2].uv.y == g->V1;
  };
  if (glyphs.empty()) return {};
  for (int start = 0; start + 4 * static_cast<int>(glyphs.size()) <= v.Size; ++start) {
    bool whole = true;
    for (size_t i = 0; i < glyphs.size() && whole; ++i) whole = at(start + 4 * static_cast<int>(i), glyphs[i]);
    if (!whole) continue;
    std::vector<ImRect> quads;
    for (size_t i = 0; i < glyphs.size(); ++i) {
      const int k = start + 4 * static_cast<int>(i);
      quads.emplace_back(v[k].pos, v[k + 2].pos);
    }
    return quads;
  }
  return {};
}

// Every glyph of `text` is drawn, in `window` or one of its child windows, within what the
// window shows (its inner clip rectangle, which leaves out the scroll bars) and within the game's
// window; and the text wraps: it takes more than one line when it is wider than the panel.
void expectWrappedInside(const ImGuiWindow* window, const std::string& text, ImVec2 display) {
  SCOPED_TRACE(text);
  ASSERT_NE(window, nullptr);
  for (const ImGuiWindow* w : GImGui->Windows) {
    if (!w->Active || w->RootWindow != window->RootWindow || w->DrawList == nullptr) continue;
    const std::vector<ImRect> quads = glyphsOf(*w->DrawList, text);
    if (quads.empty()) continue;
    ImRect shown = w->InnerClipRect;
    shown.ClipWith(window->RootWindow->InnerClipRect);
    shown.ClipWith(ImRect(ImVec2(0, 0), display));
    float lines = 1, top = quads[0].Min.y;
    for (const ImRect& q : quads) {
      EXPECT_GE(q.Min.x, shown.Min.x - 0.5f) << "'" << text << "' starts left of " << w->Name;
      EXPECT_LE(q.Max.x, shown.Max.x + 0.5f) << "'" << text << "' runs past the right edge of " << w->Name;
      if (q.Min.y > top + ImGui::GetFontSize() * 0.5f) {  // glyph tops differ within a line
        ++lines;
        top = q.Min.y;
      }
    }
    if (ImGui::CalcTextSize(text.c_str()).x > shown.GetWidth()) {
      EXPECT_GT(lines, 1) << "wider than the panel, on one line";
    }
    return;
  }
  ADD_FAILURE() << "not drawn whole in " << window->Name;
}

// The lines of `text` drawn by `quads` (glyphsOf) in `window` are full: each line after the first
// starts with a word that would not have fitted at the end of the line before it, so no line ends
// before its words reach the window's wrapping edge unless the text ends there.
void expectFullLines(const ImGuiWindow* window, const std::string& text, const std::vector<ImRect>& quads) {
  const ImFont* font = ImGui::GetFont();
  const float blank = ImGui::CalcTextSize(" ").x;
  std::istringstream words(text);
  std::string word;
  size_t glyph = 0;
  float lineEnd = 0, lineTop = -1;
  while (words >> word) {
    size_t visible = 0;
    for (const char* s = word.c_str(); *s;) {
      unsigned c = 0;
      s += ImTextCharFromUtf8(&c, s, nullptr);
      const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(c));
      if (g && g->Visible) ++visible;
    }
    if (visible == 0 || glyph + visible > quads.size()) continue;
    const ImRect& first = quads[glyph];
    if (lineTop >= 0 && first.Min.y > lineTop + ImGui::GetFontSize() * 0.5f) {
      EXPECT_GT(lineEnd + blank + ImGui::CalcTextSize(word.c_str()).x, window->WorkRect.Max.x - 1)
          << "the line before '" << word << "' ends early";
    }
    if (lineTop < 0 || first.Min.y > lineTop + ImGui::GetFontSize() * 0.5f) lineTop = first.Min.y;
    lineEnd = quads[glyph + visible - 1].Max.x;
    glyph += visible;
  }
}

const ImVec2 kSizes[] = {ImVec2(640, 480), ImVec2(800, 600), ImVec2(1280, 800)};

std::string sizeName(ImVec2 s) { return std::to_string(static_cast<int>(s.x)) + "x" + std::to_string(static_cast<int>(s.y)); }

// The longest messages of the panels as the game words them.
const std::string kRefused =
    "The score server refused your round (name: U+0430 CYRILLIC SMALL LETTER A among Latin letters: a mix of "
    "scripts that can look like another name). 3 rounds are still waiting to be sent.";
const std::string kBusy =
    "Your round could not be sent (the score server is busy: HTTP status 429). It is kept and will be sent "
    "again in a moment. 2 rounds are waiting.";
const std::string kUnreachable =
    "Your round could not be sent (Could not connect to the score server at http://scores.example.org:8080). "
    "It is kept and will be sent when the score server can be reached.";

}  // namespace

// The tournament panel's four lines, the high-score window's note and pane status and the main
// window's tournament notice, at the smallest window size and larger ones.
TEST(PanelWrap, RecordPanelsMessagesWrapInsideThem) {
  struct Case {
    const char* window;
    std::function<void(app::controller&)> open;
    std::vector<std::string> messages;
  };
  const std::string longInfo =
      "Snowflake Ridge Championship Course, par 72, Expert difficulty, closing on Sunday the 27th of December at "
      "midnight, server time";
  const std::string longStatus =
      "Abcdefghijklmnopqrst has played 3 of 4 rounds of this tournament: 218 strokes, 2 over par, in 17th place";
  const Case cases[] = {
      {"Tournament",
       [&](app::controller& c) {
         auto& t = c.onlineUi.tournament;
         t.tournamentInfo.text = longInfo;
         t.tournamentStatus.text = longStatus;
         t.tournamentInternetStatus.text = kRefused;
         c.onlineUi.highScores.submissionNote.text = kBusy;
         t.busy = true;
         t.window.show();
       },
       {longInfo, longStatus, kRefused, kBusy}},
      {"High Scores",
       [&](app::controller& c) {
         c.highScores();
         c.openHighScores();  // filled now, not at its first drawing
         c.onlineUi.highScores.submissionNote.text = kUnreachable;
         c.onlineUi.highScores.local.status = "Showing the board kept from the last visit, which the server could not update";
       },
       {kUnreachable, "Showing the board kept from the last visit, which the server could not update"}},
      {"Tarnwick",
       [](app::controller& c) { c.mainWindow.show(); },
       {"Tournament currently running until the 27th, press the Tournament button!"}},
  };
  for (const ImVec2 size : kSizes)
    for (const Case& k : cases) {
      SCOPED_TRACE(sizeName(size) + " " + k.window);
      AppHarness h("panel-wrap");
      app::controller& c = h.start(2000000000ull, 22);  // a tournament runs from the 20th
      k.open(c);
      Ui ui(size.x, size.y);
      ui.frames([&c] {
        app::ui::PanelActions actions;
        app::ui::drawPanels(c, actions, false);
      });
      const ImGuiWindow* w = activeWindow(k.window);
      ASSERT_NE(w, nullptr);
      for (const std::string& m : k.messages) expectWrappedInside(w, m, size);
    }
}

// The round-over panel: its card makes it wider than a small window, which then scrolls sideways;
// the lines above and below the card wrap within what the panel shows. An alert's message wraps
// within the alert.
TEST(PanelWrap, RoundOverAndAlertMessagesWrapInsideThem) {
  AppHarness h("panel-wrap-round");
  app::controller& c = h.start();
  c.newGame();
  ASSERT_NE(c.gameView, nullptr);
  view::ScorePanelModel m;
  m.open = true;
  m.description = "Course : Snowflake Ridge Championship Course, the back nine played twice\nDifficulty : Expert";
  m.eligibility =
      "This round will not be saved as a best round: a mulligan was taken, the practice hole was played and the "
      "computer golfers played along.";
  m.players = 2;
  m.buttonTitle = "Submit Score and View List";
  for (int i = 0; i < 2; ++i) {
    m.nameEnabled[i] = true;
    m.resultLines[i] = view::scoreResultLine(i, i + 1, 103 + i, 72, -1) + " in the rain, with one ball lost in the lake";
  }
  m.cardPictureMessage =
      "The picture of the card was written to /home/player/.local/share/Tarnwick/Cards/Snowflake Ridge 2026-12-27 "
      "18-45-12.png";
  const std::string alert =
      "The score server refused your round (name: U+039F GREEK CAPITAL LETTER OMICRON among Latin letters: a mix of "
      "scripts that can look like another name). Choose another name in the tournament panel and play again; "
      "https://scores.example.org/tournaments/current/rules-and-names-explained-for-every-player";
  for (const ImVec2 size : kSizes) {
    SCOPED_TRACE(sizeName(size));
    platform::ImGuiAlerts alerts;
    alerts.show("Tournament", alert, {"OK"}, nullptr);
    Ui ui(size.x, size.y);
    ui.frames([&] {
      view::drawScorePanel(*c.gameView, m);
      alerts.draw();
    });
    const ImGuiWindow* panel = activeWindow("Round Over");
    ASSERT_NE(panel, nullptr);
    EXPECT_LE(panel->Pos.x + panel->Size.x, size.x);
    for (const std::string& line : {m.description, m.eligibility, m.resultLines[0], m.resultLines[1],
                                    m.cardPictureMessage})
      expectWrappedInside(panel, line, size);
    expectWrappedInside(activeWindow("Tournament##alert"), alert, size);
  }
}

// The help, about and news panels: written with line breaks for a wide panel, they flow as
// paragraphs within the panel at any width; nothing stands past the text's right edge, and the
// meanings of a key table stand in one column right of its keys however they wrap.
TEST(PanelWrap, HelpTextsFlowWithinTheirPanels) {
  for (const ImVec2 size : kSizes) {
    SCOPED_TRACE(sizeName(size));
    AppHarness h("panel-wrap-help");
    app::controller& c = h.start();
    c.help();
    c.about();
    c.showUpdate();
    Ui ui(size.x, size.y);
    ui.frames([&c] {
      app::ui::PanelActions actions;
      app::ui::drawPanels(c, actions, false);
    });
    for (const char* name : {"Tarnwick Help/text", "About Tarnwick/text", "Update/text"}) {
      SCOPED_TRACE(name);
      const ImGuiWindow* text = activeWindow(name);
      ASSERT_NE(text, nullptr);
      EXPECT_LE(text->ContentSize.x, text->InnerClipRect.GetWidth() + 1) << "something runs past the right edge";
    }
    const ImGuiWindow* help = activeWindow("Tarnwick Help");
    // A paragraph written on two lines takes as few as the panel's width allows: no line of it
    // ends early where the file broke it.
    const std::string paragraph =
        "Aim with the Left and Right arrow keys; hold Shift while you turn for fine aiming. L turns you back "
        "towards the hole when you are far off it.";
    expectWrappedInside(help, paragraph, size);
    const ImGuiWindow* inside = activeWindow("Tarnwick Help/text");
    expectFullLines(inside, paragraph, glyphsOf(*inside->DrawList, paragraph));
    // The shot shaping table: its meanings start level, right of the widest key.
    float column = -1;
    for (const char* meaning : {"draw / fade", "loft (higher and shorter) / punch (lower and running)",
                                "less / more back spin (back spin shortens the run after the ball lands)"}) {
      expectWrappedInside(help, meaning, size);
      const std::vector<ImRect> quads = glyphsOf(*inside->DrawList, meaning);
      ASSERT_FALSE(quads.empty()) << meaning;
      if (column < 0) column = quads[0].Min.x;
      EXPECT_NEAR(quads[0].Min.x, column, 1.5f) << meaning;
      for (const ImRect& q : quads) EXPECT_GE(q.Min.x, column - 1) << meaning << ": a wrapped line under the keys";
    }
  }
}

namespace {

// Nothing of the window lies past what it shows sideways: no horizontal scroll bar, its content
// no wider than its inner rectangle, the window within the game's.
void expectNothingPastTheRightEdge(const ImGuiWindow* w, ImVec2 display) {
  ASSERT_NE(w, nullptr);
  SCOPED_TRACE(w->Name);
  EXPECT_FALSE(w->ScrollbarX) << "a horizontal scroll bar";
  EXPECT_LE(w->ContentSize.x, w->InnerClipRect.GetWidth() + 1) << "something runs past the right edge";
  EXPECT_GE(w->Pos.x, 0);
  EXPECT_LE(w->Pos.x + w->Size.x, display.x);
}

// The tables drawn in `window`.
std::vector<const ImGuiTable*> tablesOf(const ImGuiWindow* window) {
  std::vector<const ImGuiTable*> out;
  for (int i = 0; i < GImGui->Tables.GetMapSize(); ++i)
    if (const ImGuiTable* t = GImGui->Tables.TryGetMapData(i); t && t->OuterWindow == window) out.push_back(t);
  return out;
}

const ImVec2 kSmallSizes[] = {ImVec2(640, 480), ImVec2(800, 600)};

// A Dear ImGui frame of its own with the game's interface fonts: the built-in face for Latin-1
// and the system's faces for every other character drawn, added between frames as the game adds
// them.
struct GameFontsUi {
  GameFontsUi(float width, float height) {
    ctx = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().DisplaySize = ImVec2(width, height);
    fonts = std::make_unique<platform::UiFonts>(*ImGui::GetIO().Fonts);
  }
  ~GameFontsUi() {
    fonts.reset();
    ImGui::DestroyContext(ctx);
  }
  GameFontsUi(const GameFontsUi&) = delete;
  GameFontsUi& operator=(const GameFontsUi&) = delete;
  void frames(const std::function<void()>& draw, int count) {
    for (int i = 0; i < count; ++i) {
      fonts->refresh();
      ImGuiIO& io = ImGui::GetIO();
      io.DeltaTime = 1.0f / 60;
      io.MousePos = ImVec2(2, io.DisplaySize.y - 2);
      ImGui::NewFrame();
      draw();
      ImGui::Render();
    }
  }
  ImGuiContext* ctx;
  std::unique_ptr<platform::UiFonts> fonts;
};


}  // namespace

// A name too wide for its place: cut to as many whole characters as fit, an ellipsis after them,
// and never to fewer than its first character; a name that fits stays whole.
TEST(PanelWrap, NamesTooWideForTheirPlaceAreCutAtCharacters) {
  Ui ui(800, 600, true);
  ui.frames([] {
    ImGui::Begin("names");
    for (const std::string& name : longestnames::all()) {
      SCOPED_TRACE(name);
      for (const float width : {0.0f, 40.0f, 100.0f, 180.0f}) {
        const std::string shown = view::fittedName(name, width);
        if (shown == name) {
          EXPECT_LE(ImGui::CalcTextSize(name.c_str()).x, width);
          continue;
        }
        int count = -1;
        for (int k = 0; k <= names::kMaxNameCharacters; ++k)
          if (shown == names::cutToCharacters(name, k) + "\u2026") count = k;
        ASSERT_GE(count, 1) << shown << ": not cut at a character's end, or cut to the ellipsis alone";
        EXPECT_TRUE(count == 1 || ImGui::CalcTextSize(shown.c_str()).x <= width) << shown;
        const std::string more = names::cutToCharacters(name, count + 1) + "\u2026";
        EXPECT_GT(ImGui::CalcTextSize(more.c_str()).x, width) << "one more character would have fitted";
      }
      EXPECT_EQ(view::fittedName(name, 10000), name);
    }
    EXPECT_EQ(view::fittedName("Ann", 100), "Ann");
    ImGui::End();
  }, 1);
}

// The Round Over card with the longest names the rule takes in the game's own fonts at the two
// smallest window sizes: the card fits the panel (no horizontal scroll bar), its Out, In and Total
// columns in sight, its names' column cut to what the panel leaves it.
TEST(PanelWrap, RoundOverCardKeepsItsTotalsInSightWithTheLongestNames) {
  AppHarness h("panel-wrap-card");
  app::controller& c = h.start();
  c.newGame();
  ASSERT_NE(c.gameView, nullptr);
  const std::vector<std::string> longest = longestnames::all();
  view::ScorePanelModel m;
  m.open = true;
  m.description = "Course : Snowflake Ridge\nDifficulty : Expert";
  m.players = 2;
  m.buttonTitle = "Submit Score and View List";
  for (int i = 0; i < 4; ++i) {
    if (i < 2) {
      m.nameEnabled[i] = true;
      m.names[i] = longest[static_cast<size_t>(i)];
      m.resultLines[i] = view::scoreResultLine(longest[static_cast<size_t>(i)], i + 1, 117 + i, 72, -1);
    }
    m.cardNames[i] = longest[static_cast<size_t>(i)];
  }
  for (int col = 0; col < view::ScorePanelModel::kCardColumns; ++col) {
    const bool out = col == 9, in = col == 19, total = col == 20;
    const int hole = col < 9 ? col + 1 : col - 9;
    m.card[0][col].text = out ? "Out" : in ? "In" : total ? "Total" : std::to_string(hole);
    m.card[1][col].text = out || in ? "3612" : total ? "7224" : "452";
    m.card[2][col].text = out || in ? "36" : total ? "72" : "4";
    for (int r = 3; r < 7; ++r) m.card[r][col].text = out ? "58" : in ? "59" : total ? "117" : "7";
  }
  for (const ImVec2 size : kSmallSizes) {
    SCOPED_TRACE(sizeName(size));
    GameFontsUi ui(size.x, size.y);
    ui.frames([&] { view::drawScorePanel(*c.gameView, m); }, 6);
    const ImGuiWindow* panel = activeWindow("Round Over");
    expectNothingPastTheRightEdge(panel, size);
    for (const std::string& text : {std::string("Total"), std::string("7224"), std::string("117"), std::string("3612")})
      expectWrappedInside(panel, text, size);
    const std::vector<const ImGuiTable*> tables = tablesOf(panel);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_LE(tables[0]->OuterRect.Max.x, panel->InnerClipRect.Max.x + 0.5f);
    // The names' column is what the panel leaves, and at least as wide as "Yards".
    float widest = 0;
    for (const std::string& name : longest) widest = std::max(widest, ImGui::CalcTextSize(name.c_str()).x);
    EXPECT_LT(tables[0]->Columns[0].WidthGiven, widest);
    EXPECT_GE(tables[0]->Columns[0].WidthGiven, ImGui::CalcTextSize("Yards").x);
  }
}

// The tournament panel with the longest names in its standings and a refused name typed in its
// box, at the two smallest window sizes: the refusal wraps inside the panel, nothing runs past its
// right edge, and the strokes stay in sight.
TEST(PanelWrap, TournamentAndBoardsKeepTheLongestNamesAndTheRefusalInside) {
  const std::vector<std::string> longest = longestnames::all();
  for (const ImVec2 size : kSmallSizes) {
    SCOPED_TRACE(sizeName(size));
    AppHarness h("panel-wrap-standings");
    app::controller& c = h.start(2000000000ull, 22);
    auto& t = c.onlineUi.tournament;
    for (size_t i = 0; i < longest.size(); ++i)
      t.scores[i] = {std::to_string(i + 1) + ". " + longest[i], "2026-12-12", "2", "143      + 71"};
    t.playerName = "J\u0430ck";  // a Cyrillic a among Latin letters
    t.window.show();
    Ui ui(size.x, size.y, true);
    ui.frames([&c] {
      app::ui::PanelActions actions;
      app::ui::drawPanels(c, actions, false);
    });
    const ImGuiWindow* w = activeWindow("Tournament");
    expectNothingPastTheRightEdge(w, size);
    ASSERT_FALSE(c.tournamentNameRefusal().empty());
    expectWrappedInside(w, c.tournamentNameRefusal(), size);
    expectWrappedInside(w, "143      + 71", size);
    c.releaseTournament();

    c.highScores();
    c.openHighScores();
    auto& hs = c.onlineUi.highScores;
    for (size_t i = 0; i < longest.size(); ++i) hs.local.rows[i] = {longest[i], "2026-12-12 14:00", "117      + 45", false};
    hs.askPane = 0;
    ui.frames([&c] {
      app::ui::PanelActions actions;
      app::ui::drawPanels(c, actions, false);
    });
    const ImGuiWindow* board = activeWindow("High Scores");
    expectNothingPastTheRightEdge(board, size);
    expectWrappedInside(board, "117      + 45", size);
  }
}


// The Round Over card at 640x480 in the game's own fonts, with names whose first character (a
// Devanagari conjunct, emoji sequences: each drawn as several glyphs) and the ellipsis after it
// are wider than the headings, one of them wider than the room the card leaves its names'
// column: each row shows that character whole, the ellipsis after it, inside the column; never an
// ellipsis alone, which tells no row from another. (The card is then wider than the panel, which
// scrolls sideways as it does in a window too small for it.)
TEST(PanelWrap, RoundOverCardShowsAtLeastTheFirstCharacterOfEveryName) {
  AppHarness h("panel-wrap-card-first");
  app::controller& c = h.start();
  c.newGame();
  ASSERT_NE(c.gameView, nullptr);
  const std::string conjunct = longestnames::fullDevanagariCharacter();
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
  // A kiss with two skin tones: the longest emoji sequence, drawn as six glyphs.
  const std::string kiss = "\U0001F469\U0001F3FB\u200D\u2764\uFE0F\u200D\U0001F48B\u200D\U0001F468\U0001F3FC";
  const std::string players[4] = {longestnames::times(conjunct, 3), kiss + "Ann", family + "Johannes Brahms", "Wolfgang Amadeus"};
  view::ScorePanelModel m;
  m.open = true;
  m.description = "Course : Snowflake Ridge\nDifficulty : Expert";
  m.players = 4;
  m.buttonTitle = "Submit Score and View List";
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(names::validName(names::boardName(players[i]))) << players[i];
    m.cardNames[i] = players[i];
  }
  for (int col = 0; col < view::ScorePanelModel::kCardColumns; ++col) {
    const bool out = col == 9, in = col == 19, total = col == 20;
    m.card[0][col].text = out ? "Out" : in ? "In" : total ? "Total" : std::to_string(col < 9 ? col + 1 : col - 9);
    m.card[1][col].text = out || in ? "3612" : total ? "7224" : "452";
    m.card[2][col].text = out || in ? "36" : total ? "72" : "4";
    for (int r = 3; r < 7; ++r) m.card[r][col].text = out ? "58" : in ? "59" : total ? "117" : "7";
  }
  const ImVec2 size(640, 480);
  GameFontsUi ui(size.x, size.y);
  ui.frames([&] { view::drawScorePanel(*c.gameView, m); }, 6);
  const ImGuiWindow* panel = activeWindow("Round Over");
  ASSERT_NE(panel, nullptr);
  const std::vector<const ImGuiTable*> tables = tablesOf(panel);
  ASSERT_EQ(tables.size(), 1u);
  const ImGuiTableColumn& column = tables[0]->Columns[0];
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::string first = names::cutToCharacters(players[i], 1);
    if (i < 3) {
      ASSERT_GT(ImGui::CalcTextSize((first + "\u2026").c_str()).x, ImGui::CalcTextSize("Yards").x)
          << "with the ellipsis, wider than the headings";
    }
    const std::string shown = view::fittedName(players[i], column.WidthGiven);
    EXPECT_EQ(shown.rfind(first, 0), 0u) << shown;
    EXPECT_NE(shown, players[i]) << "cut";
    // Drawn whole inside the column (in the atlas's stand-ins for characters beyond U+FFFF).
    const std::vector<ImRect> quads = glyphsOf(*panel->DrawList, platform::heldText(shown));
    ASSERT_FALSE(quads.empty()) << shown << " is not drawn whole";
    for (const ImRect& q : quads) {
      EXPECT_GE(q.Min.x, column.MinX - 0.5f);
      EXPECT_LE(q.Max.x, column.MaxX + 0.5f) << "clipped by the column";
    }
  }
  // The kiss's row: its character, the ellipsis, no more; a name of narrow letters keeps as many
  // as the column holds.
  EXPECT_EQ(view::fittedName(players[1], column.WidthGiven), kiss + "\u2026");
  EXPECT_GT(names::nameCharacters(view::fittedName(players[3], column.WidthGiven)), 3);
  EXPECT_TRUE(ui.fonts->missing().empty()) << "a character with no face on this machine";
}

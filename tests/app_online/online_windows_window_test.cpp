// The high-score window, the tournament panel, the statistics window, the score-card preview and
// the help, about and update panels in the program's real window under Xvfb, once with the score
// server running on 127.0.0.1 and once with it down. Pictures of each are left in the build's
// picture folder for people to look at.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include <httplib.h>

#include "app/application.h"
#include "tests/online/closed_port.h"
#include "tests/app/frame_picture.h"
#include "tests/online/local_server_client.h"
#include "tests/support/test_support.h"
#include "tools/scoreserver/score_server.h"
#include "tools/scoreserver/score_store.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

using namespace std::chrono_literals;

// Writes the next finished picture; answers the share of pixels off the main menu's background.
double picture(app::Application& a, const std::string& name) {
  return testsupport::writeFrameAndInk(a, std::filesystem::path(TW_PICTURE_DIR) / name);
}

// Steps the program until `done` holds (the online answers arrive on their own time).
template <typename Done>
void stepUntil(app::Application& a, Done done, int limit = 400) {
  for (int i = 0; i < limit && !done(); ++i) {
    ASSERT_TRUE(a.step()) << "step " << i;
    SDL_Delay(10);
  }
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(a.step()) << "closing step " << i;
}

// Closes every panel and lets the main window come back, as a player would see it.
void closeAll(app::Application& a) {
  app::controller& c = a.golf();
  c.releaseHighScores();
  c.releaseTournament();
  c.closeStats();
  c.onlineUi.preview.window.close();
  c.releaseHelp();
  c.releaseAbout();
  c.downloadNothing();
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(a.step());
}

// Opens every window of the records and help menus in turn and takes its picture.
void pictureEveryWindow(app::Application& a, const std::string& suffix, bool serverUp) {
  app::controller& c = a.golf();
  c.newGameCourse.selectItemWithTag(5);
  c.newGameDiff.selectItemWithTag(1);
  c.highScores();
  stepUntil(a, [&] {
    const auto& w = c.onlineUi.highScores;
    return c.highScoresFilled && !w.local.busy && !w.allTime.busy && !w.recent.busy;
  });
  const auto& w = c.onlineUi.highScores;
  if (serverUp) {
    EXPECT_EQ(w.allTime.rows[0].name, "Jo_Smith");
    EXPECT_EQ(w.allTime.status, "");
  } else {
    EXPECT_EQ(w.allTime.status, "No Internet Connection");
  }
  EXPECT_GT(picture(a, "high-scores-" + suffix + ".png"), 0.2);
  closeAll(a);

  c.openTournament();
  stepUntil(a, [&] { return !c.onlineUi.tournament.busy; });
  if (serverUp)
    EXPECT_EQ(c.onlineUi.tournament.scores[0][0], "1. Jo_Smith");
  else
    EXPECT_EQ(c.onlineUi.tournament.tournamentInternetStatus.text.rfind("Not Online: the score server at 127.0.0.1:", 0),
              0u)
        << c.onlineUi.tournament.tournamentInternetStatus.text;
  EXPECT_GT(picture(a, "tournament-" + suffix + ".png"), 0.2);
  closeAll(a);

  c.showStats();
  stepUntil(a, [] { return false; }, 3);
  EXPECT_GT(picture(a, "statistics-" + suffix + ".png"), 0.1);
  closeAll(a);

  c.previewScores();
  stepUntil(a, [] { return false; }, 3);
  EXPECT_GT(picture(a, "score-card-preview-" + suffix + ".png"), 0.1);
  closeAll(a);

  c.help();
  stepUntil(a, [] { return false; }, 3);
  EXPECT_GT(picture(a, "help-" + suffix + ".png"), 0.1);
  closeAll(a);
  c.about();
  stepUntil(a, [] { return false; }, 3);
  EXPECT_GT(picture(a, "about-" + suffix + ".png"), 0.05);
  closeAll(a);
  c.showUpdate();
  stepUntil(a, [] { return false; }, 3);
  EXPECT_GT(picture(a, "update-" + suffix + ".png"), 0.1);
  closeAll(a);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

std::unique_ptr<online::OnlineService> serviceFor(const std::string& base, const std::filesystem::path& folder) {
  return std::make_unique<online::OnlineService>(onlinetest::localServerClient(), base,
                                                 folder);
}

TEST(OnlineWindowsPictures, EveryWindowWithTheServerRunningAndDown) {
  const auto dir = testsupport::freshDir("online-window-pictures");
  scoreserver::ScoreStore store((dir / "scores.sqlite").string());
  ASSERT_TRUE(store.ok());
  ASSERT_TRUE(store.addTournament({0, 5, 72, 1, "2099-12-31T18:00:00Z"}));
  const int id = store.currentTournament()->id;
  ASSERT_TRUE(store.recordTournamentRound("Jo_Smith", 71, id, 1).empty());
  auto server = std::make_unique<scoreserver::ScoreServer>(store);
  const int port = server->start("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  testsupport::ScopedEnv address("TARNWICK_SCORE_SERVER", "127.0.0.1:" + std::to_string(port));

  platform::UserDefaults defaults(dir / "UserDefaults.json");
  defaults.setString("lastgolfer", "Jo Smith");
  defaults.setInteger("lastgolferSet", 1);
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    defaults.setString("lgName-" + n, "Jo Smith");
    defaults.setInteger("lgCourse-" + n, 5);
    defaults.setInteger("lgScore-" + n, 70 + i);
    defaults.setInteger("lgPar-" + n, 72);
    defaults.setInteger("lgDifficulty-" + n, 1);
    defaults.setFloat("lgVersion-" + n, 2.36f);
    defaults.setString("lgDateTime-" + n, "2026-12-12 14:00");
  }
  defaults.setInteger("lgGames", 3);
  std::string error;
  auto a = app::Application::open(defaults, &error);
  ASSERT_TRUE(a) << error;
  app::controller& c = a->golf();
  const auto folder = dir / "Tarnwick";
  c.online_ = serviceFor(base, folder);
  // Two rounds on the boards, sent as the end of a round sends them.
  for (const auto& [name, score] : {std::pair{"Jo_Smith", 69}, std::pair{"Al", 74}}) {
    online::RoundSubmission r;
    r.name = name;
    r.score = r.submittedScore = score;
    r.course = 5;
    r.pars.fill(4);
    r.strokes.fill(4);
    c.online_->submitRound(r);
  }
  pictureEveryWindow(*a, "server-running", true);

  // A slow server: the panes show their spinners while the frames go on.
  {
    httplib::Server slow;
    slow.Get(R"(/Tarnwick2/.*)", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(800ms);
      res.set_content("70 Late 2026-12-12\n#1\n", "text/plain");
    });
    const int slowPort = slow.bind_to_any_port("127.0.0.1");
    ASSERT_GT(slowPort, 0);
    std::thread serving([&] { slow.listen_after_bind(); });
    while (!slow.is_running()) std::this_thread::sleep_for(1ms);
    c.online_ = serviceFor("http://127.0.0.1:" + std::to_string(slowPort), dir / "Tarnwick-slow");
    c.highScores();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(a->step());
    EXPECT_TRUE(c.onlineUi.highScores.allTime.busy);
    EXPECT_EQ(c.onlineUi.highScores.allTime.status, "Loading...");
    EXPECT_GT(picture(*a, "high-scores-loading.png"), 0.2);
    stepUntil(*a, [&] { return !c.onlineUi.highScores.allTime.busy && !c.onlineUi.highScores.recent.busy; });
    EXPECT_EQ(c.onlineUi.highScores.allTime.rows[0].name, "Late");
    closeAll(*a);
    c.online_.reset();
    slow.stop();
    serving.join();
  }

  server.reset();
  c.online_ = serviceFor("http://127.0.0.1:" + std::to_string(onlinetest::closedPort()), dir / "Tarnwick-down");
  pictureEveryWindow(*a, "server-down", false);
  a->quit();
}

}  // namespace

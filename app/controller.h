// The golf game's application controller: the one object that owns the main window, the
// new-game panel and the menus (as plain control models, app/ui/controls.h), keeps the options
// read from the user defaults, the course tables, and the running game view with its render
// tick. The view reaches it through view::ControllerServices.
//
// Everything runs on the main thread. The platform's main loop calls updateGLView() every
// 1/63 s while a round runs; panels and alerts never block it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui/controls.h"
#include "app/online/online_service.h"
#include "app/online/round_submitter.h"
#include "app/round_name_box.h"
#include "app/ui/online_panels.h"
#include "app/window_size.h"
#include "platform/media/alerts.h"
#include "platform/media/clock.h"
#include "platform/media/game_window.h"
#include "platform/media/music_player.h"
#include "platform/media/sound_bank.h"
#include "platform/user_defaults.h"
#include "view/ControllerServices.h"
#include "view/gl/Renderer.h"
#include "view/glView.h"
#include "view/panels/name_box.h"

namespace catalogue {
struct CourseEntry;
}

namespace app {

using ui::Item;

// The render tick's interval: 1/63 s.
constexpr double kRenderInterval = 0.015873015873015872;
constexpr float kVersion = 2.36f;

// What the controller is given: the store, the clock, sound and music, alerts, the renderer the
// views draw with and, when there is one, the game window. Headless tests give a null renderer
// and no window.
struct ControllerEnvironment {
  platform::UserDefaults& defaults;
  platform::Clock& clock;
  platform::SoundBank& sounds;
  platform::MusicPlayer& music;
  platform::AlertProvider& alerts;
  view::Renderer& renderer;
  platform::GameWindow* window = nullptr;
  std::filesystem::path resources;  // the game's resource folder
  // The processor's frequency in hertz (0: unknown). Filled by the start-up probe when left at
  // the sentinel below.
  std::uint64_t cpuHz = UINT64_MAX;
  // Day of the month for the tournament notice; 0: today's, from the clock.
  int dayOfMonth = 0;
  // Asked to end the program (createFailed, Quit).
  std::function<void()> terminate;
};

// The processor's frequency in hertz from Linux's own files (cpufreq's maximum, else
// /proc/cpuinfo's "cpu MHz"); 0 when neither says.
std::uint64_t processorFrequency();

class controller final : public view::ControllerServices {
 public:
  explicit controller(const ControllerEnvironment& env);
  ~controller() override;
  controller(const controller&) = delete;
  controller& operator=(const controller&) = delete;

  // --- Start-up ---------------------------------------------------------------------------------
  // The first showing of a window or panel does what loading its interface file does: the
  // start-up runs again (each step is safe to repeat).
  void firstShowing(ui::Window& window);
  // The main window's New Game button.
  void showNewGamePanel();
  // Prepares the main menu; safe to run again (each window's first showing runs it).
  void awakeFromNib();
  void applicationWillFinishLaunching() {}
  bool applicationShouldTerminateAfterLastWindowClosed() const { return true; }
  void createFailed();
  // Quit (menu, close button, Ctrl+Q, SIGTERM): a running round is saved as its view saves it at
  // termination, then the store is written.
  void applicationWillTerminate();
  void terminate();
  bool terminating = false;
  // Set by applicationWillTerminate when the store (with the round in play) could not be
  // written at quit: the reason, for the player to be told.
  std::string quitSaveProblem;
  std::string quitSaveTitle;  // the title of the alert that tells it
  // Before quitting: saves the round in play and writes the store. False (with quitSaveProblem
  // set) when it could not be written; the round goes on.
  bool saveForQuit();
  // A finished round whose records (and the end of its saved game) could not be written to the
  // store at its end: they are kept in memory, the player was told, and the store is written
  // again every few seconds (keepTryingStore) until it goes through.
  bool roundUnwritten = false;
  // Whether the file still holds that round at its Round Over card (its save there went
  // through), so that a quit brings it back there; otherwise only as it was last saved.
  bool unwrittenRoundAtCard = true;
  // What a quit before the round is written does to it, in the player's words.
  std::string unwrittenRoundPromise() const;
  // Main loop, every pass: writes the store again while a finished round waits to be written.
  void keepTryingStore();

  // --- Preferences (read at start-up) -----------------------------------------------------------
  void readPreferences(std::uint64_t cpuHz);
  void seedLocalScores();
  void setDisplayMenus();

  // --- Course catalogue -------------------------------------------------------------------------
  std::string getCourse(int course) const override;
  int getPar(int course) const;
  std::string getType(int type) const;
  std::string getDifficulty(int difficulty) const override;
  std::string getSeason(int season) const override;
  void setrandomPar(int par) { randomPar = par; }
  void setPars();
  // Reads "Yard Markers.txt"; false (and zeroed tables, one console line naming the file) when
  // the file is missing or short.
  bool loadMarkers();
  void changeDescription();

  // --- New-game panel: players and round options ------------------------------------------------
  void changePlayers();
  void changeColor();
  void changeMode();
  void changeCustomNames();
  // Keeps the Player Names panel's names and closes it; nothing happens (the panel stays) while a
  // box holds a name the score server would not take.
  void closeplayerNames2();
  void closeplayerNames();
  void changeInternet();
  void setClubs();
  void changeDescription2();
  void updateStartHole();
  void setCantSubmitText();
  void changeToPracticeMode();
  void changeClubs() {}
  void changeTime() {}
  void changeTev() {}

  // --- Sound and music --------------------------------------------------------------------------
  void changeSoundInt(int command) override;
  void changeSound(int tag) { changeSoundInt(tag); }
  void changeVolume(int tag);
  int soundIsOn() const override;
  int musicIsOn() const override;
  void setSounds(int value);
  void setMusic(int value);
  bool iTunesPlaying();
  bool iTunesPlaying2();

  // --- Preference switches ----------------------------------------------------------------------
  void changePitchMarks();
  void changeDivots();
  void changeMouseControl();
  void changeFogOn();
  void changeFlyBy();
  void changeAutoAim2();
  void changeAutoAim();
  void changeCard();
  void changeClap();
  void changeVBL();
  void changeSlowDown();
  void changeAimingArc();
  void changeAiming();
  void changeMarkers();
  void changeMinimapBig();
  void changeMinimap();
  void changeClubShadow();
  void changeShadow();
  void changeMultiTextureRough();
  // The view's `reflection` flag means "no reflecting water", so it is set when `refl` (the
  // stored off flag) is not 0.
  void changeReflection();
  void changeComputerGolfer();
  void changeClubGolfer();
  void changeAnisotropic(int tag);
  void changeFSAA(int tag);
  void changeGrass(int tag);
  void changeRenderMode(int tag);
  void changeMulligan();
  void changeLaugh();
  // The colour chosen for the in-game text (the colour picker's answer), each component 0-1.
  void changeTextColor2(float red, float green, float blue);
  // Full screen and the window size.
  void changeResolution(int tag);
  void setFullScreen();

  // --- Render tick ------------------------------------------------------------------------------
  void setupRenderTimer();
  void updateGLView();
  // The running view's viewport and projection follow the window's drawable size.
  void followWindowSize();

  // --- Starting and leaving rounds --------------------------------------------------------------
  // True when a round was started (or, while a tournament alert waits, will be decided by it).
  bool newGame();
  void newGameRandom();
  // The random 18-hole round itself, once nothing is left to ask.
  void startRandomRound();
  void playDrivingRange();
  // Before a new round starts over a saved one: asks whether to resume the saved round, start the
  // new one (the saved one is then lost) or neither. Without a saved round `startNew` runs at
  // once. `beforeResume` runs before the saved round is resumed (a panel to close, say).
  void askBeforeReplacingSavedRound(std::function<void()> startNew, std::function<void()> beforeResume = nullptr);
  // The saved round in a few words: "Course, hole 2, 7 strokes".
  std::string savedRoundWords() const;
  void loadGame();
  // Hands the saved round to the view just started for it; when there is none to resume (refused
  // or missing) the view goes and the main window comes back. True when the round was resumed.
  bool resumeSavedRound();
  void saveGame();
  // Saves and leaves only between shots.
  void gotoMainMenuPre();
  void gotoMainMenu() override;
  void restartMainMenu(int code) override;
  void restartMainMenuRandom(int code);
  void viewScoreCard();
  void setTitle(int course, int hole) override;
  void setTitle2(int course, int hole, int rhole) override;
  void setTitle3(int course, int hole, int rhole) override;
  void goFullScreen() override;
  void setSaveMenu(bool enabled) override;
  void setmainMenu(bool enabled) override;
  // The high-score window (the local table until the online layer completes it).
  void highScores();
  void releaseHighScores();
  // Asks (through a non-blocking alert) whether to resume a saved tournament round; the answer
  // comes through `then` (true: resume). Answers false at once when none is saved.
  void checkIfInTournament(std::function<void(bool)> then);

  // --- Online boards, tournaments, statistics, preview, help and links -------------------------
  // (controller_online.cpp, controller_stats.cpp)
  // The one online service, made on first use for the configured score server.
  online::OnlineService& onlineService();
  // Each pass of the main loop: runs the answers that came back, follows the "internet" switch,
  // hands the running view its score submission and fills a high-score window just shown.
  void onlineTick();
  // Before quitting: lets queued submissions finish (bounded).
  void finishOnline();
  // The whole high-score window: course 98, a tournament round's end, the three panes.
  void openHighScores();
  void highScore1();
  void highScore2();
  void highScore3();
  void openTournament();
  // The standings into the panel; `then` runs once they came (or could not be had).
  void tournament(std::function<void()> then = {});
  void playTournament();
  void releaseTournament();
  void viewOldTournaments();
  // The standings of an answer into the panel's two tables.
  void showStandings(const online::StandingsResult& result, int par);
  // The current tournament of an answer into the panel and the store; false (the panel says why)
  // when the answer holds none.
  bool showCurrentTournament(const online::CurrentTournamentResult& result);
  // The round of playTournament, once every check passed: `replay` plays a lost round again.
  void startTournamentRound(int difficulty, bool replay);
  // The player's name in the tournament as the score server keeps it (from the panel's field).
  std::string tournamentBoardName() const;
  void showStats();
  void closeStats();
  void clearStats1();
  void clearStats2();
  void clearStats3();
  void clearHighscoresAll();
  void clearHighscores();
  void clearDrivingRange();
  void previewScores();
  void help();
  void openHelpPanel() { help(); }
  void releaseHelp();
  void about();
  void releaseAbout();
  void releaseInput();
  void releaseInputSkip() {}
  void launchForum();
  void launchSupport();
  void launchiPhoneInfo();
  void launchSkivoraInfo();
  void showUpdate();
  void downloadNormal();
  void downloadNothing();
  void checkUpdate() {}
  void printPDF() {}
  ui::OnlineWindows onlineUi;
  // Until this interface time the panels take no clicks: the second click of a double click on a
  // main-window button must not land in the panel that button opened.
  double uiClickGuardUntil = -1.0;
  bool highScoresFilled = false;  // the open high-score window's loads were started
  int tournamentShownPar = 0;
  int tournamentShownId_ = 0;      // the tournament the open panel shows (0: none yet)
  int roundsDeliveredSeen_ = 0;    // the service's rounds delivered when the standings were asked for
  bool standingsStale_ = false;    // a round was delivered since: the open panel asks again
  std::string tournamentStatusName_;  // the name in the panel's status line
  // A line of the tournament panel, recorded as what it tells of. Its words are made from what the
  // game holds each time the panel is filled (fillTournamentPanel), and a line whose subject is
  // gone is not shown. A text put straight into the line is a line of words that stand.
  struct PanelLine {
    enum class About {
      Words,       // words that stand as they are: the answer to what the player did
      ServerAway,  // the score server could not be reached: gone once it was reached since
      BoxName,     // words about the name in the panel's box: gone once the box holds another name
      HeldRound,   // a tournament round held back on the unsent list: gone once it left the list
      Progress,    // the player's progress in the tournament, with the rounds waiting to be sent
    };
    About about = About::Words;
    std::string words;      // Words, BoxName: the words
    std::string name;       // BoxName: the name told of, as the boards keep it
    std::string typed;      // BoxName: the box's text it was last checked against
    std::string key;        // HeldRound: the round
    int tournament = 0;     // HeldRound: its tournament
    int serverAnswers = 0;  // ServerAway: the server's answers counted when it was told
    std::string shown;      // the words last put in the line
  };
  PanelLine tournamentNote_;    // the line under the name box (tournamentInternetStatus)
  PanelLine tournamentStatus_;  // the status line (tournamentStatus)
  void tellTournament(PanelLine line);
  void tellTournamentProgress();
  void tellServerAway();
  // Both lines of the open panel, in words made from what the game holds now.
  void fillTournamentPanel();
  std::unique_ptr<online::OnlineService> online_;
  std::unique_ptr<online::RoundSubmitter> submitter_;
  int tournamentRefusalsTold_ = 0;  // tournament rounds not counted that the player was told of
  // A round the score server refused for its name: the player is asked for another name (at the
  // main menu, never during a round), once a run for each round unless asked again.
  RoundNameBox roundNameBox;
  std::vector<std::string> roundNamesPutOff_;  // rounds the player chose to send later
  std::vector<online::TournamentChange> tournamentChanges_;  // waiting for their round's end
  void offerRoundNameBox();
  void openRoundNameBox(const online::RoundAwaitingName& round);
  // The box's buttons: Send (the name typed is judged first; a name the server would refuse too
  // is told in the box and nothing is sent; the box stays until the server answers and says
  // what became of it), Later (asked again at the next start), Don't Send (asks first, keeping
  // the round as the answer of Return and Esc), OK (closes a box that only tells).
  void sendRoundUnderName();
  void putOffRoundName();
  void dropRoundAwaitingName();
  void closeRoundNameBox();
  void roundNameAnswered(const std::string& key, const online::SubmissionResult& result);
  // Play Round for tournament `id` while a round of it is held back on the unsent list (waiting
  // for a name, or on its way under the name given): the panel says which, the box opens for one
  // waiting for a name, and true (no round starts).
  bool tellHeldTournamentRound(int id);
  // What the server now counts of tournament rounds, into the player's tournament progress.
  void followTournamentChanges();
  // The name whose missing rounds the player was told of: the next Play Round goes on under it.
  std::string tournamentBehindTold_;
  // A tournament panel note that names the name in the panel's box (a free name offered in place
  // of a taken one, the rounds the server holds under it), `name`. The note goes when the box
  // holds another name.
  void tellTournamentNameNote(std::string text, const std::string& name);
  // Opens an address in the browser (ZvLoadURL unless a test sets it).
  std::function<bool(const std::string&)> urlOpener;

  // --- ControllerServices -------------------------------------------------------------------------
  int shadc() const override { return shadc_; }
  bool flyby() const override { return flyby_.state != 0; }
  bool fogon() const override { return fogon_.state != 0; }
  bool computerGolfers() const override { return computerGolfers_.state != 0; }
  bool clubGolfer() const override { return clubGolfer_.state != 0; }
  bool multiTextureRough() const override { return multiTextureRough_.state != 0; }
  bool tourn() const override { return tourn_; }
  int maxCourses() const override;
  int pars(int hole, int course) const override;
  float volumeSound() const override { return volumeSound_; }
  float volumeMusic() const override { return volumeMusic_; }

  // Releases a view that asked for the main menu from inside one of its own calls; the main loop
  // calls it after each tick.
  void releasePendingView();

  // The options handed to a new view from the panel and the preferences.
  view::GameOptions gameOptions() const;

  // ================================================================================================
  // Interface state (plain models, drawn by app/ui).
  ui::Window mainWindow, newGamePanel, customNamePanel, highScoresPanel, glWindow;
  ui::TextField versionLabel, tournamentNotification;
  ui::Button sButton{"Resume"}, loadButton{"Resume Saved Game"};
  // Menu items enabled only during a game.
  Item mainMenu{"Main Menu"}, sMenu{"Save Game"}, fMenu{"Full Screen"}, pMenu{"Score Card"};
  // New-game panel.
  ui::Popup newGameCourse, newGameDiff, newGameHole, newGameMulligan, newGameTev, newGameTime, newGameStartOn,
      newGameHoleOn, newGameMatchStroke, hsseason;
  ui::Matrix newGamePlayers, newGameType, newGameColor, newGameClubs;
  ui::CheckBox newGameCustomNames{"Custom Names"}, newGameLaugh{"Crowd Laughter"};
  ui::TextField newGameColor2, description, description0, description2, description3, practice1, practice2;
  std::array<std::string, 4> nameBox;  // the Player Names panel's boxes
  // Why the name in the Player Names panel's box i will not be taken by the score server, naming
  // the character ("" when it will).
  const std::string& nameBoxRefusal(int i);
  // Why a round started now by Start, Driving Range or Random 18 Holes would be played under a
  // name the score server will not take, naming the player and the character ("" when every
  // human player's name is taken). The computer golfers' names are the game's own.
  std::string roundNamesRefusal();
  // Whether Start, Driving Range or Random 18 Holes may start a round now as far as the names
  // go: none refused (roundNamesRefusal), and the names typed in an open Player Names panel are
  // taken as its OK takes them, never dropped.
  bool namesReadyForRound();
  // Why the tournament panel's name will not be taken ("" when it will).
  const std::string& tournamentNameRefusal();
  // Preference menu items.
  Item q0{"High Quality"}, q1{"Low Quality"};
  std::array<Item, 14> r;  // r0-r13 (r7 unused)
  Item rc{"Custom"};
  std::array<Item, 4> g, f, a;
  std::array<Item, 7> m;  // m1-m6 at 1..6
  std::array<Item, 6> vs, vm;
  std::array<Item, 9> l;  // l1-l8 at 1..8
  Item reflection_{"Water Reflections"}, ballShadow{"Ball Shadow"}, clubShadow{"Golfer Shadow"},
      mouseControl{"Mouse Control"}, showMinimap{"Mini Map"}, showMinimapBig{"Large Mini Map"},
      showMarkers{"Yard Markers"}, showAiming{"Aiming Triangle"}, showAimingArc{"Aiming Arc"},
      showCard{"Score Card After Hole"}, autoAim{"Auto Aim"}, autoAim2{"Auto Aim Putter"},
      slowDown{"Slow Power Bar"}, vbl{"Vertical Sync"}, clap{"Applause"}, showDivots{"Divots"},
      showPitchMarks{"Pitch Marks"}, computerGolfers_{"Computer Golfers"}, clubGolfer_{"Hide Golfer"},
      flyby_{"Hole Fly-by"}, fogon_{"Fog"}, multiTextureRough_{"Rough Shading"}, internet{"Internet Features"};

  // State of the running game.
  std::unique_ptr<view::glView> gameView;
  bool renderTimer = false;  // the repeating frame tick is armed (stopped between rounds)
  bool inGame = false;
  bool renderOrNot = false;
  bool openHighscores = false;
  bool load = false;
  bool tourn_ = false;
  bool wasRandom = false;
  int randomPar = 0;
  int setToLoad = 0;
  int holeOn = 0, startOn = 0;
  int dontChangeTev = 0;
  bool changedCourses = false;
  bool awakedYet = false;

  // Options (copies of the preferences; 0 = on for the on/off ones).
  int quality = 1;
  int laugh = 0, refl = 0, shadl = 0, shadc_ = 0, minimap = 0, minimapbig = 0, markers = 0, aiming = 0,
      aimingarc = 0, card = 0, aim = 0, aim2 = 0, slow = 0, mousec = 0;
  bool VBL = false, CLAP = false, divots = false, pitchMarks = false;
  int refl2 = 0;
  int resX = 1280, resY = 800;
  // The room the game's window has on the screen (unknown: every size fits); set by the program
  // before awakeFromNib.
  platform::ScreenRoom screenRoom;
  // What the main window and the Window Size menu tell while the window is smaller than the
  // stored size (empty when it is not).
  std::string windowSizeNotice() const { return smallerWindowNotice(screenRoom, {resX, resY}); }
  int grassLevel = 3;
  int FSAA = 1;
  int anisotropic = 1;
  int color = 0;
  float textColor[3] = {1.0f, 0.15f, 0.1f};
  float volumeSound_ = 1.0f, volumeMusic_ = 1.0f;
  int usableClubs[30] = {};

  // Course tables.
  std::vector<std::array<int, 100>> pars_;             // [hole][course]
  // markers2 and markersYards: [course][hole], read with the view's own marker reader.
  std::unique_ptr<view::MarkerFields> markerTable;
  std::array<int, 1000> defaultTev{};

  // The frequency the probe found (for the graphics defaults).
  std::uint64_t cpuHz = 0;
  // The last title given to the game window.
  std::string windowTitle;
  // Frames stepped since start-up (tests).
  long framesStepped = 0;

  const ControllerEnvironment& environment() const { return env_; }

 private:
  void buildInterface();
  void checkClubCells(const char* family);
  void fillClubCells(const char* family);
  bool startRound(const view::GameOptions& options);
  void endRound();
  void releaseView();
  void noteQuitSaveProblem(bool inRound);
  void newGameContinue(bool resume);
  // The store keys of a difficulty's bag ("defaultcubs-" ...); null for other values.
  static const char* clubFamilyOf(int difficulty);
  // How many clubs a difficulty's bag may hold.
  static int clubLimitOf(int difficulty);
  // The new-game panel's club cells into the bag and the store; answers how many are ticked.
  int takeBagFromPanel(int difficulty);
  // The start-of-round sound, loaded on first use, at the effects volume when sounds are on.
  void playStartSound();
  // The window's title, kept for the view.
  void showTitle(const std::string& title);
  // The round's view, drawing into the window at its present size.
  std::unique_ptr<view::glView> createView(view::GameOptions options);
  void syncStore();
  void afterSwitch();
  // Turns a checked switch off or an unchecked one on, stores under its key `storedWhenWasOn`
  // when it was on and the other of 0 and 1 when it was off; answers whether it was on.
  bool flipSwitch(Item& item, const char* key, int storedWhenWasOn = 1);
  ControllerEnvironment env_;
  platform::SoundId startSound_ = -1;
  bool startSoundLoaded_ = false;
  bool pendingRelease_ = false;
  static constexpr double kStoreRetrySeconds = 5;
  double nextStoreRetry_ = 0;
  int viewWidth_ = 0, viewHeight_ = 0;  // the drawable size the running view was last shaped for
  std::unique_ptr<view::AlertPanels> panels_;
  // The verdicts on the names in the boxes, judged again only when a name changed.
  std::array<view::NameVerdict, 4> nameBoxVerdicts_, roundNameVerdicts_;
  view::NameVerdict tournamentNameVerdict_;
};

// The first player's name on a fresh profile: the desktop user's full name (the account's comment
// field up to its first comma), else the login name, as the score boards take a name: printable
// characters only, blanks single, at most 15 characters; "Player 1" when neither gives one.
std::string playerNameFrom(const char* fullName, const char* login);
std::string desktopPlayerName();

// The new-game panel's labels of the 21 club cells from the clubs file's text: the names of the
// club lines that belong to each cell; "Club n" for a cell the text does not name.
std::array<std::string, 21> clubCellTitles(std::string_view clubsText);

// The new-game panel's header of a course: its name as the course menu shows it, then its
// difficulty rating ("Breaker's Coast: Difficulty 3/5"); the catalogue's title line when that
// gives no rating.
std::string courseHeader(const catalogue::CourseEntry& entry);

// The name a tournament round is sent under for the text of the tournament panel's box: its
// first characters the box holds, as the boards carry a name.
std::string tournamentBoardNameOf(const std::string& typed);

}  // namespace app

// The high-score window's three panes, the tournament panel and its round, the web links, the
// update notice, and the online service's place in the main loop.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/controller.h"
#include "app/online/parsers.h"
#include "app/online/tournament_progress.h"
#include "app/online/tournament_rules.h"
#include "math/ZvSystem.h"
#include "names/player_name.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/utf8.h"
#include "platform/web/score_server.h"
#include "platform/web/web_client.h"
#include "view/scoring/high_scores.h"

namespace app {

namespace {

// The tournament panel's note when the announcement shown is the copy kept from an earlier visit.
constexpr const char* kTournamentKept = "Tournament kept from the last visit";

// Our own web site: every page the game opens lies under it.
constexpr const char* kWebSite = "https://www.tarnwick.example";

// As long as the text needs: a message may hold names of many bytes a character, and a cut
// would fall inside one.
std::string format(const char* fmt, auto... args) {
  const int n = std::snprintf(nullptr, 0, fmt, args...);
  if (n <= 0) return std::string();
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), fmt, args...);
  text.resize(static_cast<size_t>(n));
  return text;
}

std::string localKey(int course, int place, int difficulty, int field) {
  if (difficulty == 2) return format("%d-%d-1-%d", course, place, field);
  if (difficulty == 3) return format("%d-%d-2-%d", course, place, field);
  return format("%d-%d-%d", course, place, field);
}

}  // namespace

namespace {
std::string firstPlayerName(const platform::UserDefaults& d);
std::string tournamentStatusLine(const platform::UserDefaults& d, const std::string& name);
std::string statusName(const ui::TournamentPanel& panel, const platform::UserDefaults& d);
}  // namespace

// ---------------------------------------------------------------------------------------------
// The service

online::OnlineService& controller::onlineService() {
  if (!online_) {
    online_ = std::make_unique<online::OnlineService>(platform::makeCurlWebClient(),
                                                      platform::scoreServerBase(&env_.defaults),
                                                      platform::dataDir(platform::Game::Tarnwick));
    online_->setInternetEnabled(internet.state != 0);
  }
  return *online_;
}

void controller::onlineTick() {
  online::OnlineService& service = onlineService();
  service.setInternetEnabled(internet.state != 0);
  // The file of rounds waiting to be sent could not be read at the start: told once.
  if (const std::string notice = service.takeKeptRoundsNotice(); !notice.empty())
    env_.alerts.show("Rounds waiting to be sent", notice, {"OK"}, nullptr);
  if (!submitter_) {
    online::MachineInfo machine;
    machine.osVersion = ZvOSVersion();
    machine.speedHz = cpuHz;
    machine.version = static_cast<double>(kVersion);
    machine.renderer = env_.renderer.rendererName();  // the main loop runs this with the context current
    submitter_ = std::make_unique<online::RoundSubmitter>(service, machine);
  }
  if (gameView && gameView->scoreSubmission == nullptr) gameView->scoreSubmission = submitter_.get();
  // A high-score window shown by the end of a round (or any other way) gets its panes filled.
  if (highScoresPanel.visible && !highScoresFilled) openHighScores();
  if (!highScoresPanel.visible) highScoresFilled = false;
  service.poll();
  service.tick(env_.clock.seconds());
  // A tournament round the server would not count is told at once, wherever the player is.
  if (service.tournamentRefusals() != tournamentRefusalsTold_) {
    tournamentRefusalsTold_ = service.tournamentRefusals();
    env_.alerts.show("Tournament round not counted", service.tournamentRefusalText(), {"OK"}, nullptr);
  }
  followTournamentChanges();
  // The box tells of a round on the unsent list: once the round has left it (sent, or dropped),
  // what it says is over.
  if (roundNameBox.open && !roundNameBox.sending && roundNameBox.aboutKeptRound &&
      !service.holdsRound(roundNameBox.key))
    roundNameBox.open = false;
  // A round refused for its name asks for another, once no round is in play.
  if (!roundNameBox.open && !gameView && service.internetEnabled()) offerRoundNameBox();
  ui::TournamentPanel& panel = onlineUi.tournament;
  if (panel.window.visible && tournamentShownId_ > 0) {
    // A round the server answered for may have moved the standings: the open panel shows them
    // again (once no Play Round is asking the server, which shows them itself).
    if (service.roundsDelivered() != roundsDeliveredSeen_) standingsStale_ = true;
    if (standingsStale_ && !panel.busy) tournament();
  }
  if (panel.window.visible) fillTournamentPanel();
  // The high-score window (and the tournament panel) say what became of the last round sent.
  onlineUi.highScores.submissionNote.text = service.submissionNote();
}

void controller::finishOnline() {
  if (!online_) return;
  // Quitting never waits on the network: the request under way is cancelled, and rounds not yet
  // sent stay on the unsent list, to be sent at the next start.
  online_->shutdown();
  online_->poll();
  if (const int unsent = online_->unsentRounds(); unsent > 0)
    platform::logLine("%d score submission(s) not sent yet: kept for the next start", unsent);
}

void controller::followTournamentChanges() {
  for (online::TournamentChange& change : onlineService().takeTournamentChanges())
    tournamentChanges_.push_back(std::move(change));
  if (tournamentChanges_.empty()) return;
  platform::UserDefaults& d = env_.defaults;
  bool changed = false;
  std::vector<online::TournamentChange> waiting;
  for (const online::TournamentChange& r : tournamentChanges_) {
    const std::string n = std::to_string(r.id);
    if (r.id <= 0 || r.round < 1 || r.round > 4) continue;
    // The round's own end may not have been recorded yet (the answer came before it closed):
    // the change waits for it.
    if (d.integerForKey("tournamentMInGame-" + n) == 1) {
      if (gameView && gameView->tourn && gameView->tournId == r.id && gameView->tournRound == r.round)
        waiting.push_back(r);
      continue;
    }
    const std::string unnamed = firstPlayerName(d);
    // The progress follows only when it still stands where the round left it: a round started
    // (or counted) since keeps its own. A round not counted is taken off the progress of the name
    // it was sent under, else (its name changed on the Round Over card) off the progress the
    // round's end counted it in; one counted under the name given in place of a refused one adds
    // to the progress it was played on, which the name given takes over.
    const online::NameProgress left{r.round, r.score};
    std::string under;
    if (online::heldProgress(d, r.id, r.name, unnamed) == left)
      under = r.name;
    else if (online::NameProgress{d.integerForKey("tournamentMRound-" + n), d.integerForKey("tournamentMScore-" + n)} ==
             left)
      under = online::progressName(d, r.id, unnamed);
    if (!r.counted && !under.empty()) {
      online::setHeldProgress(d, r.id, under, {r.round - 1, r.score - r.roundStrokes}, unnamed);
      platform::logLine("Tournament %d: round %d was not counted; the progress under the name %s is back to round %d",
                        r.id, r.round, under.c_str(), r.round - 1);
    } else if (r.counted && d.integerForKey("tournamentMRound-" + n) == r.round - 1 &&
               d.integerForKey("tournamentMScore-" + n) == r.score - r.roundStrokes) {
      d.setInteger("tournamentMRound-" + n, r.round);
      d.setInteger("tournamentMScore-" + n, r.score);
      if (!r.name.empty()) online::renameProgress(d, r.id, r.name, unnamed);
      platform::logLine("Tournament %d: round %d was counted under the name %s", r.id, r.round, r.name.c_str());
      // The server has the round under the name given for it: the tournament's next rounds go
      // under the same name, and an open panel shows it at once.
      if (!r.name.empty() && r.id == d.integerForKey("tournamentId")) {
        d.setString("name-0", names::cutToCharacters(r.name, names::kMaxNameCharacters));
        if (onlineUi.tournament.window.visible) {
          onlineUi.tournament.playerName = d.stringForKey("name-0");
          tournamentBehindTold_.clear();
        }
      }
    } else {
      continue;
    }
    changed = true;
  }
  tournamentChanges_ = std::move(waiting);
  if (!changed) return;
  syncStore();
  if (onlineUi.tournament.window.visible) tellTournamentProgress();
}

// ---------------------------------------------------------------------------------------------
// A round refused for its name

void controller::offerRoundNameBox() {
  for (const online::RoundAwaitingName& r : onlineService().roundsAwaitingName()) {
    if (std::find(roundNamesPutOff_.begin(), roundNamesPutOff_.end(), r.key) != roundNamesPutOff_.end()) continue;
    openRoundNameBox(r);
    return;
  }
}

namespace {

// "56 strokes", "1 stroke".
std::string strokesWords(int strokes) { return std::to_string(strokes) + (strokes == 1 ? " stroke" : " strokes"); }

// "Round 1 of the tournament on Iron Wood (9 Hole), 56 strokes" or "Your round on ..., 56 strokes".
std::string roundWords(const online::RoundSubmission& round, const std::string& course) {
  const std::string strokes = ", " + strokesWords(round.submittedScore);
  if (round.tournament)
    return "Round " + std::to_string(round.tournamentRound) + " of the tournament on " + course + strokes;
  return "Your round on " + course + strokes;
}

}  // namespace

void controller::openRoundNameBox(const online::RoundAwaitingName& r) {
  RoundNameBox& box = roundNameBox;
  box = RoundNameBox{};
  box.open = true;
  box.key = r.key;
  box.maxCharacters = r.round.tournament ? view::kTournamentNameCharacters : names::kMaxNameCharacters;
  box.name = names::cutToCharacters(r.round.name, box.maxCharacters);
  const std::string why = online::nameRefusalReason(r.why);
  box.title = "Send your round under another name";
  // The name as the box below shows it (a name kept in bytes that are not text, say).
  box.message = "The score server refused your round on " + getCourse(r.round.course) + " (" +
                strokesWords(r.round.submittedScore) + ") for its name \"" +
                platform::printableUtf8(r.round.name) + "\"" + (why.empty() ? std::string() : ": " + why) +
                ".\n\nThe round is kept. Type another name and Send to send it under that name.";
  if (r.round.tournament)
    box.message += " It is round " + std::to_string(r.round.tournamentRound) +
                   " of the tournament, counted once the score server has it; your name in the tournament becomes "
                   "the one it is stored under, and the tournament's next round waits for it.";
  box.message += " Later asks again at the next start; Don't Send drops the round.";
}

void controller::sendRoundUnderName() {
  RoundNameBox& box = roundNameBox;
  if (!box.open || box.sending || box.told) return;
  std::string typed = box.name;
  while (!typed.empty() && (typed.back() == ' ' || typed.back() == '\t')) typed.pop_back();
  while (!typed.empty() && (typed.front() == ' ' || typed.front() == '\t')) typed.erase(0, 1);
  typed = names::cutToCharacters(typed, box.maxCharacters);  // as the box holds it
  if (typed.empty()) {
    box.tell("Type a name to send the round under.");
    return;
  }
  // The name as the boards keep it, judged by the rule the score server judges it by.
  const names::NameJudgement judged = names::judgeName(names::boardName(typed));
  if (!judged.name) {
    box.tell("The score server would not take this name, \"" + platform::printableUtf8(typed) + "\", either (" +
             judged.why + "). Type another.");
    return;
  }
  const std::optional<online::RoundAwaitingName> waiting = onlineService().roundAwaitingName(box.key);
  if (!waiting) {
    box.open = false;  // sent or dropped meanwhile
    return;
  }
  // The same name as before goes too: the score server answers for itself (a newer one may take
  // what an older one refused).
  const std::string key = box.key;
  if (!onlineService().sendUnderName(
          key, *judged.name, [this, key](const online::SubmissionResult& result) { roundNameAnswered(key, result); })) {
    box.tell("The round cannot be sent now (the internet setting is off, or it is being sent).");
    return;
  }
  // The tournament's name and progress stay as they are until the server has stored the round
  // under the new name (followTournamentChanges): the box waits for the answer.
  box.sending = true;
  box.tell("Sending the round under the name \"" + *judged.name + "\"...");
}

void controller::roundNameAnswered(const std::string& key, const online::SubmissionResult& result) {
  RoundNameBox& box = roundNameBox;
  if (!box.open || box.key != key) return;  // closed meanwhile: the round's fate is told elsewhere
  box.sending = false;
  const std::string stays =
      result.tournamentRound > 0 ? " Your name in the tournament and its progress stay as they were." : "";
  switch (result.outcome) {
    case online::SubmissionOutcome::Sent:
      box.open = false;
      return;
    case online::SubmissionOutcome::NameRefused: {
      const std::string why = online::nameRefusalReason(result.problem);
      box.tell("The score server refused the name \"" + result.name + "\" too" +
               (why.empty() ? std::string() : " (" + why + ")") + ". The round is kept." + stays + " Type another name.");
      box.focusNext = true;
      return;
    }
    case online::SubmissionOutcome::Kept:
      box.told = true;
      box.problem.clear();
      box.message = "The round could not be sent now (" + result.problem + "). It is kept, and sent under the name \"" +
                    result.name + "\" once the score server can be reached (at the latest at the next start)." +
                    (result.tournamentRound > 0
                         ? " Your name in the tournament and its progress stay as they were until the score server "
                           "has it."
                         : "");
      return;
    default:
      // A tournament's refusal is told in an alert of its own; any other is told here.
      if (!result.tournamentRefusal.empty()) {
        box.open = false;
        return;
      }
      box.told = true;
      box.aboutKeptRound = false;  // refused: it tells what became of the round for good
      box.problem.clear();
      box.message = onlineService().submissionNote();
      return;
  }
}

void controller::putOffRoundName() {
  if (!roundNameBox.open) return;
  if (!roundNameBox.told) roundNamesPutOff_.push_back(roundNameBox.key);
  roundNameBox.open = false;
}

void controller::closeRoundNameBox() { roundNameBox.open = false; }

void controller::dropRoundAwaitingName() {
  RoundNameBox& box = roundNameBox;
  if (!box.open || box.sending || box.told) return;
  const std::optional<online::RoundAwaitingName> waiting = onlineService().roundAwaitingName(box.key);
  if (!waiting) {
    box.open = false;  // sent or dropped meanwhile
    return;
  }
  // A played round is not dropped by one click: keeping it is the answer of Return and Esc.
  const std::string key = box.key;
  env_.alerts.show("Don't send this round?",
                   roundWords(waiting->round, getCourse(waiting->round.course)) +
                       ", is not sent and cannot be sent later.",
                   {"Keep It", "Don't Send"}, [this, key](int button) {
                     if (button != 1) return;
                     onlineService().dropAwaitingName(key);
                     if (roundNameBox.open && roundNameBox.key == key) roundNameBox.open = false;
                   });
}

bool controller::tellHeldTournamentRound(int id) {
  if (id <= 0) return false;
  const std::vector<online::HeldTournamentRound> held = onlineService().heldTournamentRounds(id);
  if (held.empty()) return false;
  const online::HeldTournamentRound& r = held.front();
  onlineUi.tournament.busy = false;
  const std::string round = "Round " + std::to_string(r.round.tournamentRound);
  PanelLine line;
  line.about = PanelLine::About::HeldRound;
  line.key = r.key;
  line.tournament = id;
  tellTournament(std::move(line));
  if (r.awaitingName) {
    std::erase(roundNamesPutOff_, r.key);
    if (!roundNameBox.open || roundNameBox.key != r.key)
      if (const auto waiting = onlineService().roundAwaitingName(r.key)) openRoundNameBox(*waiting);
  } else {
    // A server back by now takes it at once (reaching it sends the rounds kept).
    onlineService().checkReachable({});
  }
  platform::logLine("Tournament %d: %s is held back from the progress; no round starts", id, round.c_str());
  return true;
}

// ---------------------------------------------------------------------------------------------
// High-score window

void controller::openHighScores() {
  dontChangeTev = 1;
  const int course = newGameCourse.selectedTag();
  if (course == 98) {
    description.text = "No highscore available for this selection";
    highScoresPanel.close();
    highScoresPanel.loaded = false;
    highScoresFilled = false;
    return;
  }
  if (tourn_) {
    // The end of a tournament round shows the tournament once; afterwards High Scores is the
    // high-score window again.
    tourn_ = false;
    highScoresPanel.close();
    highScoresPanel.loaded = false;
    highScoresFilled = false;
    openTournament();
    return;
  }
  firstShowing(highScoresPanel);
  highScoresPanel.show();
  mainWindow.close();
  if (hsseason.items.size() == 1) {
    hsseason.add("Last Month", 1);
    for (int n = 2; n <= 11; ++n) hsseason.add(std::to_string(n) + " Months Ago", n);
  }
  highScoresFilled = true;
  ui::HighScoreWindow& w = onlineUi.highScores;
  w.courseLabel.text = "Course: " + getCourse(course);
  w.difficultyLabel.text = "Difficulty: " + getDifficulty(newGameDiff.selectedTag());
  for (ui::ScorePane* pane : {&w.allTime, &w.recent, &w.local}) {
    pane->busy = true;
    pane->status = "Loading...";
  }
  highScore2();
  highScore1();
  highScore3();
}

void controller::highScore1() {
  const int course = newGameCourse.selectedTag();
  const int difficulty = newGameDiff.selectedTag();
  const int par = getPar(course);
  const std::string last = env_.defaults.stringForKey("lastgolfer");
  ui::ScorePane& pane = onlineUi.highScores.local;
  for (int p = 0; p < 20; ++p) {
    ui::ScoreRow& row = pane.rows[static_cast<size_t>(p)];
    const int score = env_.defaults.integerForKey(localKey(course, p, difficulty, 1));
    row.name = env_.defaults.stringForKey(localKey(course, p, difficulty, 2));
    row.date = env_.defaults.stringForKey(localKey(course, p, difficulty, 3));
    row.score = online::boardScoreText(score, par);
    row.bold = online::sameKeptName(row.name, last);  // in whatever form either was typed
  }
  pane.busy = false;
  pane.status.clear();
}

namespace {

void fillBoardPane(ui::ScorePane& pane, const online::BoardResult& result, int par, const std::string& last) {
  pane.busy = false;
  switch (result.status) {
    case online::FetchStatus::Disabled:
      pane.status = "Internet Highscores/Phone Home Off";
      return;
    case online::FetchStatus::Offline:
      pane.status = "No Internet Connection";
      return;
    default: break;
  }
  if (!result.haveBoard) {
    pane.status = "The score board could not be loaded";
    return;
  }
  const std::vector<online::BoardRow> rows = online::boardRows(result.board, par, last);
  for (size_t i = 0; i < pane.rows.size(); ++i) {
    ui::ScoreRow& row = pane.rows[i];
    if (i < rows.size()) {
      row.name = rows[i].name;
      row.date = rows[i].date;
      row.score = rows[i].score;
      row.bold = rows[i].bold;
    } else {
      row = ui::ScoreRow{};
    }
  }
  pane.status = result.status == online::FetchStatus::Fresh ? "" : "Showing the board kept from the last visit";
}

}  // namespace

void controller::highScore2() {
  online::BoardRequest request;
  request.board = online::Board::AllTime;
  request.course = newGameCourse.selectedTag();
  request.difficulty = newGameDiff.selectedTag();
  const int par = getPar(request.course);
  platform::logLine("%d highCourse, wasRandom = %d", request.course, wasRandom ? 1 : 0);
  const std::string last = env_.defaults.stringForKey("lastgolfer");
  onlineService().loadBoard(request, [this, par, last](const online::BoardResult& result) {
    if (result.status != online::FetchStatus::Disabled && result.status != online::FetchStatus::Offline)
      platform::logLine("A hs");
    fillBoardPane(onlineUi.highScores.allTime, result, par, last);
  });
}

void controller::highScore3() {
  online::BoardRequest request;
  request.board = online::Board::Recent;
  request.course = newGameCourse.selectedTag();
  request.difficulty = newGameDiff.selectedTag();
  request.period = hsseason.selectedTag() > 0 ? hsseason.selectedTag() : 0;
  const int par = getPar(request.course);
  platform::logLine("l %d highCourse, wasRandom = %d", request.course, wasRandom ? 1 : 0);
  const std::string last = env_.defaults.stringForKey("lastgolfer");
  onlineService().loadBoard(request, [this, par, last](const online::BoardResult& result) {
    if (!result.url.empty()) platform::logLine("lA hs\t%s", result.url.c_str());
    fillBoardPane(onlineUi.highScores.recent, result, par, last);
  });
}

// ---------------------------------------------------------------------------------------------
// Tournaments

namespace {

// The tournament's progress for a round under `name`: the rounds held for that name, unless a
// round is under way (started and not finished), which keeps the tournament to the name it was
// started under until it is finished, resumed or played again.
online::TournamentProgress progressOf(const platform::UserDefaults& d, const std::string& name) {
  online::TournamentProgress p;
  p.id = d.integerForKey("tournamentId");
  const std::string n = std::to_string(p.id);
  p.roundsStarted = d.integerForKey("tournamentMRound-" + n);
  p.inGame = d.integerForKey("tournamentMInGame-" + n) == 1;
  p.gameSaved = d.integerForKey("sgGameSaved") == 1;
  p.savedIsTournament = d.integerForKey("sgTourn") == 1;
  p.course = d.integerForKey("tournamentCourse");
  p.closing = d.stringForKey("tournamentMaxdate");
  p.lastStarted = static_cast<double>(d.floatForKey("tournamentMDatePlayed"));
  p.lostRound = d.integerForKey("tournamentMLost-" + n);
  if (!p.inGame) p.roundsStarted = online::heldProgress(d, p.id, name, firstPlayerName(d)).rounds;
  return p;
}

bool blankText(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// "http://127.0.0.1:8080" reads "127.0.0.1:8080".
std::string serverAddress(const std::string& base) {
  const size_t scheme = base.find("://");
  return scheme == std::string::npos ? base : base.substr(scheme + 3);
}

// The first player's name as the tournament panel's box takes it: the stored one, else the
// desktop user's, cut to the characters the box holds, which are what the round is sent under.
std::string firstPlayerName(const platform::UserDefaults& d) {
  const std::string name = d.stringForKey("name-0");
  return names::cutToCharacters(blankText(name) ? desktopPlayerName() : name, view::kTournamentNameCharacters);
}

// The status line: the player's round and running total, or what became of an unfinished round.
std::string tournamentStatusLine(const platform::UserDefaults& d, const std::string& name) {
  const online::TournamentProgress p = progressOf(d, name);
  if (p.inGame && !(p.gameSaved && p.savedIsTournament)) return name + ": " + online::progressLostMessage(p);
  // The rounds and total held for this name, not another's.
  const online::NameProgress held = online::heldProgress(d, p.id, name, firstPlayerName(d));
  return format("%s, Round %d/%d, Score %d", name.c_str(), held.rounds, 4, held.total);
}

// The name the status line shows: the one in the panel's box (as much as the round is sent
// under), else the first player's.
std::string statusName(const ui::TournamentPanel& panel, const platform::UserDefaults& d) {
  return blankText(panel.playerName) ? firstPlayerName(d)
                                     : names::cutToCharacters(panel.playerName, view::kTournamentNameCharacters);
}

}  // namespace

std::string controller::tournamentBoardName() const { return tournamentBoardNameOf(onlineUi.tournament.playerName); }

void controller::tellTournamentNameNote(std::string text, const std::string& name) {
  PanelLine line;
  line.about = PanelLine::About::BoxName;
  line.words = std::move(text);
  line.name = online::keptName(name);
  line.typed = onlineUi.tournament.playerName;
  tellTournament(std::move(line));
}

void controller::tellTournament(PanelLine line) {
  tournamentNote_ = std::move(line);
  // Put in the line at once, as every other answer is.
  tournamentNote_.shown = onlineUi.tournament.tournamentInternetStatus.text;
  fillTournamentPanel();
}

void controller::tellServerAway() {
  PanelLine line;
  line.about = PanelLine::About::ServerAway;
  line.serverAnswers = onlineService().serverAnswers();
  tellTournament(std::move(line));
}

void controller::tellTournamentProgress() {
  tournamentStatus_ = PanelLine{};
  tournamentStatus_.about = PanelLine::About::Progress;
  tournamentStatus_.shown = onlineUi.tournament.tournamentStatus.text;
  fillTournamentPanel();
}

namespace {

// "round 2", "rounds 1 and 2", "rounds 1, 2 and 3".
std::string roundsWords(const std::vector<int>& rounds) {
  std::string words = rounds.size() == 1 ? "round " : "rounds ";
  for (size_t i = 0; i < rounds.size(); ++i) {
    if (i > 0) words += i + 1 == rounds.size() ? " and " : ", ";
    words += std::to_string(rounds[i]);
  }
  return words;
}

}  // namespace

void controller::fillTournamentPanel() {
  ui::TournamentPanel& panel = onlineUi.tournament;
  online::OnlineService& service = onlineService();
  platform::UserDefaults& d = env_.defaults;
  // The words of a line as the game holds its subject now; empty, and the line told no more, once
  // its subject is gone.
  auto wordsOf = [&](PanelLine& line) -> std::string {
    using About = PanelLine::About;
    switch (line.about) {
      case About::Words: return line.words;
      case About::ServerAway:
        if (service.serverAnswers() != line.serverAnswers) break;  // reached since
        return std::string(online::tournamentMessage(online::TournamentVerdict::NotOnline)) +
               ": the score server at " + serverAddress(service.baseUrl()) + " could not be reached";
      case About::BoxName:
        // Judged again only when the box's text changed, not in every frame.
        if (panel.playerName != line.typed) {
          line.typed = panel.playerName;
          // The same name typed another way keeps the note.
          if (online::keptName(tournamentBoardName()) != line.name) {
            // Back to the name told of, the player hears it again before a round goes on under it.
            tournamentBehindTold_.clear();
            break;
          }
        }
        return line.words;
      case About::HeldRound:
        for (const online::HeldTournamentRound& r : service.heldTournamentRounds(line.tournament)) {
          if (r.key != line.key) continue;
          const std::string words = roundWords(r.round, getCourse(r.round.course));
          if (r.awaitingName)
            return words + ", waits for another name: the score server refused the name \"" +
                   platform::printableUtf8(r.round.name) +
                   "\". Send it under another name (or drop it) in the box; Play Round plays the next round once "
                   "that is done.";
          return words + ", is on its way to the score server under the name \"" +
                 platform::printableUtf8(r.round.name) +
                 "\" and not counted yet; Play Round plays the next round once the server has it.";
        }
        break;  // sent, or dropped
      case About::Progress: {
        const int id = d.integerForKey("tournamentId");
        tournamentStatusName_ = statusName(panel, d);
        if (id <= 0) return {};  // no tournament known yet
        std::string words = tournamentStatusLine(d, tournamentStatusName_);
        // Rounds finished here that the score server does not have yet.
        const std::vector<int> waiting =
            service.waitingTournamentRounds(id, tournamentBoardNameOf(tournamentStatusName_));
        if (!waiting.empty())
          words += "; " + roundsWords(waiting) + (waiting.size() == 1 ? " waits" : " wait") +
                   " to be sent to the score server";
        return words;
      }
    }
    line = PanelLine{};
    return {};
  };
  for (auto [line, field] : {std::pair{&tournamentNote_, &panel.tournamentInternetStatus},
                             std::pair{&tournamentStatus_, &panel.tournamentStatus}}) {
    // Words put straight into the line stand as they are.
    if (field->text != line->shown) {
      *line = PanelLine{};
      line->words = field->text;
    }
    field->text = line->shown = wordsOf(*line);
  }
}

void controller::openTournament() {
  setClubs();
  ui::TournamentPanel& t = onlineUi.tournament;
  t.window.loaded = true;
  t.window.show();
  mainWindow.close();
  t.busy = true;
  t.tournamentInfo.text.clear();
  tournamentShownId_ = 0;
  t.playerName = firstPlayerName(env_.defaults);
  tournamentBehindTold_.clear();
  PanelLine loading;
  loading.words = "Loading..";
  tellTournament(std::move(loading));
  // The progress the game holds, before (and whether or not) the server answers.
  tellTournamentProgress();
  onlineService().loadCurrentTournament([this](const online::CurrentTournamentResult& result) {
    onlineUi.tournament.busy = false;
    if (showCurrentTournament(result)) tournament();
  });
}

bool controller::showCurrentTournament(const online::CurrentTournamentResult& result) {
  ui::TournamentPanel& panel = onlineUi.tournament;
  if (result.status == online::FetchStatus::Disabled) {
    panel.tournamentInternetStatus.text = "Internet Highscores/Phone Home Off";
    return false;
  }
  if (result.status == online::FetchStatus::Offline) {
    tellServerAway();
    return false;
  }
  if (!result.tournament) {
    panel.tournamentInternetStatus.text = "No tournament is announced at the moment";
    return false;
  }
  platform::UserDefaults& d = env_.defaults;
  const online::CurrentTournament& now = *result.tournament;
  d.setInteger("tournamentId", now.id);
  d.setInteger("tournamentCourse", now.course);
  d.setInteger("tournamentPar", now.par);
  d.setInteger("tournamentDiff", now.difficulty);
  d.setString("tournamentMaxdate", now.closing);
  // "2099-12-31T18:00:00Z" reads "2099-12-31 18:00 UTC"; a date in another form as it came.
  std::string closes = now.closing;
  if (closes.size() >= 16 && closes[10] == 'T' && closes.back() == 'Z')
    closes = closes.substr(0, 10) + " " + closes.substr(11, 5) + " UTC";
  panel.tournamentInfo.text = getCourse(now.course) + ", Par " + std::to_string(now.par) + ", " +
                              getDifficulty(now.difficulty) + " - closes " + closes;
  // A profile kept before the progress was held by name: its progress is the name the box opens with.
  online::playUnder(d, now.id, online::progressName(d, now.id, firstPlayerName(d)), firstPlayerName(d));
  tellTournamentProgress();
  syncStore();
  panel.tournamentInternetStatus.text =
      result.status == online::FetchStatus::Fresh ? std::string() : std::string(kTournamentKept);
  tournamentShownId_ = now.id;
  return true;
}

void controller::showStandings(const online::StandingsResult& result, int par) {
  ui::TournamentPanel& panel = onlineUi.tournament;
  for (int i = 0; i < online::kStandingsPlaces; ++i) {
    auto& row = i < 50 ? panel.scores[static_cast<size_t>(i)] : panel.scores2[static_cast<size_t>(i - 50)];
    if (i < static_cast<int>(result.standings.places.size())) {
      const online::StandingCells cells =
          online::standingCells(i + 1, result.standings.places[static_cast<size_t>(i)], par);
      row = {cells.name, cells.word, cells.rounds, cells.score};
    } else {
      row = {};  // places past the end of the standings stay empty
    }
  }
}

void controller::tournament(std::function<void()> then) {
  // The club picks are saved here, on the main thread, before the standings are asked for.
  setClubs();
  const int id = env_.defaults.integerForKey("tournamentId");
  const int par = env_.defaults.integerForKey("tournamentPar");
  // Every round the server answered for so far is in the standings asked for now (a submission
  // runs ahead of any download posted after it).
  roundsDeliveredSeen_ = onlineService().roundsDelivered();
  standingsStale_ = false;
  if (id <= 0) {
    if (then) then();
    return;
  }
  onlineUi.tournament.busy = true;
  onlineService().loadStandings(id, [this, par, then = std::move(then)](const online::StandingsResult& result) {
    ui::TournamentPanel& panel = onlineUi.tournament;
    panel.busy = false;
    std::string& note = panel.tournamentInternetStatus.text;
    if (!result.haveStandings) {
      if (note != kTournamentKept) note.clear();
    } else {
      showStandings(result, par);
      // A stale copy says so; a fresh one leaves the tournament's own note standing.
      if (result.status != online::FetchStatus::Fresh)
        note = "Standings kept from the last visit";
      else if (note != kTournamentKept)
        note.clear();
    }
    if (then) then();
  });
}

void controller::releaseTournament() {
  onlineUi.tournament.window.close();
  onlineUi.tournament.window.loaded = false;
  if (!mainWindow.loaded) awakeFromNib();
  mainWindow.show();
}

void controller::viewOldTournaments() {
  const std::string url = std::string(kWebSite) + "/games/Tarnwick/tournament/";
  const bool opened = urlOpener ? urlOpener(url) : ZvLoadURL(url.c_str());
  // The player hears of it either way: a browser may take a while to come up, or none may.
  onlineUi.tournament.tournamentInternetStatus.text =
      opened ? "The past tournaments open in your web browser: " + url
             : "No web browser could be started for the past tournaments; they are at " + url;
}

void controller::playTournament() {
  if (renderTimer || gameView) return;
  ui::TournamentPanel& panel = onlineUi.tournament;
  // No round is played under a name the score server would not take (the box says why).
  if (blankText(panel.playerName)) panel.playerName = firstPlayerName(env_.defaults);
  // A round of this tournament the server has not counted yet comes first: no other round starts.
  if (tellHeldTournamentRound(tournamentShownId_ > 0 ? tournamentShownId_ : env_.defaults.integerForKey("tournamentId")))
    return;
  if (!tournamentNameRefusal().empty()) return;
  panel.busy = true;
  panel.tournamentInternetStatus.text = "Loading...";
  if (tournamentShownId_ <= 0) {
    // The panel holds no tournament (the server could not be reached when it opened): the current
    // one is fetched as opening the panel fetches it, its standings shown, and the round goes on.
    onlineService().loadCurrentTournament([this](const online::CurrentTournamentResult& result) {
      onlineUi.tournament.busy = false;
      if (!onlineUi.tournament.window.visible || !showCurrentTournament(result)) return;
      tournament([this] {
        if (onlineUi.tournament.window.visible && tournamentShownId_ > 0) playTournament();
      });
    });
    return;
  }
  // Answers the verdict: false when the round may not start (the panel says why).
  auto refused = [this](online::TournamentVerdict verdict, const online::TournamentProgress& progress) {
    ui::TournamentPanel& p = onlineUi.tournament;
    if (verdict == online::TournamentVerdict::Play || verdict == online::TournamentVerdict::CheckReachability ||
        verdict == online::TournamentVerdict::ReplayLostRound)
      return false;
    p.busy = false;
    if (online::isStatusLine(verdict)) {
      p.tournamentStatus.text = online::tournamentMessage(verdict);
      p.tournamentInternetStatus.text.clear();
    } else if (verdict == online::TournamentVerdict::ProgressLost) {
      p.tournamentInternetStatus.text = online::progressLostMessage(progress);
    } else if (verdict == online::TournamentVerdict::NotOnline) {
      tellServerAway();
    } else {
      p.tournamentInternetStatus.text = online::tournamentMessage(verdict);
    }
    return true;
  };
  if (blankText(panel.playerName)) panel.playerName = firstPlayerName(env_.defaults);
  // The name the round is played under, as the box holds it: its progress is the one checked.
  const std::string playName = statusName(panel, env_.defaults);
  const online::TournamentProgress progress = progressOf(env_.defaults, playName);
  const auto now = static_cast<std::time_t>(env_.clock.wallSeconds());
  const online::TournamentVerdict first = online::checkTournamentRound(progress, std::nullopt, now);
  if (refused(first, progress)) return;
  onlineService().checkReachable([this, progress, refused, playName](bool reachable) {
    const auto later = static_cast<std::time_t>(env_.clock.wallSeconds());
    if (refused(online::checkTournamentRound(progress, reachable, later), progress)) return;
    ui::TournamentPanel& p = onlineUi.tournament;
    platform::UserDefaults& d = env_.defaults;
    const int difficulty = d.integerForKey("tournamentDiff");
    if (difficulty < 1 || difficulty > 3) {
      p.busy = false;
      p.tournamentInternetStatus.text = "The tournament's difficulty cannot be read; open the panel again";
      return;
    }
    newGameDiff.selectItemAtIndex(difficulty - 1);
    dontChangeTev = 1;
    // The bag of the tournament's difficulty, checked as a new game checks it.
    const char* family = clubFamilyOf(difficulty);
    const int limit = clubLimitOf(difficulty);
    int count = 0;
    for (int k = 0; k < 21; ++k) {
      usableClubs[k] = d.integerForKey(std::string(family) + std::to_string(k)) != 0 ? 1 : 0;
      count += usableClubs[k];
    }
    std::string message;
    if (count > limit)
      message = format("There is a limit of %d clubs, please deselect %d of them.", limit, count - limit);
    else if (count < limit)
      message = format("You must have %d clubs, please pick %d more of them.", limit, limit - count);
    else if (usableClubs[19] != 0 && (usableClubs[0] != 0 || usableClubs[1] != 0))
      message = "You cannot use this driver with the 1-2 wood";
    for (int k = 0; k < 21; ++k)
      if (Item* cell = newGameClubs.cellWithTag(k)) cell->state = usableClubs[k];
    if (!message.empty()) {
      p.busy = false;
      p.tournamentInternetStatus.text = message;
      return;
    }
    // Before a stroke is played, the standings tell whether the score server will count this
    // round under the player's name: rounds are kept by name, and anyone may use any name.
    // The round goes on from the rounds played under this name, whatever was played under others.
    const bool replay = online::replaysLostRound(progress);
    const int id = progress.id;
    const std::string unnamed = firstPlayerName(d);
    const bool sameName = online::sameKeptName(playName, online::progressName(d, id, unnamed));
    const online::NameProgress held = online::heldProgress(d, id, playName, unnamed);
    // A lost round played again under its own name is not among the name's rounds.
    const online::NameProgress playedHere{replay && sameName ? held.rounds - 1 : held.rounds, held.total};
    const int played = playedHere.rounds;
    const std::string name = tournamentBoardNameOf(playName);
    const int par = d.integerForKey("tournamentPar");
    p.tournamentInternetStatus.text = "Checking the name with the score server...";
    onlineService().loadStandings(id, [this, difficulty, replay, playedHere, played, name, playName, id, par](
                                          const online::StandingsResult& result) {
      ui::TournamentPanel& panel = onlineUi.tournament;
      panel.busy = false;
      if (result.haveStandings) showStandings(result, par);
      // A round refused for its name while the name was checked holds the next one back too.
      if (tellHeldTournamentRound(id)) return;
      online::NameProgress from = playedHere;
      if (result.status == online::FetchStatus::Fresh) {
        const online::NameCheck check = online::checkTournamentName(
            result.standings, name, played, onlineService().unsentTournamentRounds(id, name),
            onlineService().countedTournamentRounds(id, name), playedHere.total);
        if (check.outcome == online::NameCheck::Outcome::Taken) {
          const std::string other = online::freeTournamentName(result.standings, name, view::kTournamentNameCharacters);
          panel.playerName = other;
          tournamentBehindTold_.clear();
          // The status line names the player by the name offered, as the panel's box does.
          tellTournamentProgress();
          tellTournamentNameNote(
              format("The score server already has %d round%s under the name \"%s\" in this tournament, played by "
                     "someone else using that name (you played %d here). Play Round plays under the name \"%s\" "
                     "now in the box above; you may type another.",
                     check.serverRounds, check.serverRounds == 1 ? "" : "s", name.c_str(), played, other.c_str()),
              other);
          return;
        }
        if (check.outcome == online::NameCheck::Outcome::Behind || check.outcome == online::NameCheck::Outcome::Ahead ||
            check.outcome == online::NameCheck::Outcome::OtherTotal) {
          if (tournamentBehindTold_ != name) {
            tournamentBehindTold_ = name;
            if (check.outcome == online::NameCheck::Outcome::OtherTotal)
              tellTournamentNameNote(format(
                  "The score server has your %d round%s under the name \"%s\" at a total of %d, where this game "
                  "has %d for that name. Play Round plays round %d under this name, going on from the server's total "
                  "of %d; you may type another name.",
                  check.serverRounds, check.serverRounds == 1 ? "" : "s", name.c_str(), check.serverTotal,
                  playedHere.total, check.serverRounds + 1, check.serverTotal), name);
            else if (check.outcome == online::NameCheck::Outcome::Behind)
              tellTournamentNameNote(format(
                  "The score server has %d of the %d round%s you played under the name \"%s\" (the others were not "
                  "counted, or were sent under another name). Play Round plays round %d under this name, going on "
                  "from its total of %d; you may type another name.",
                  check.serverRounds, played, played == 1 ? "" : "s", name.c_str(), check.serverRounds + 1,
                  check.serverTotal), name);
            else
              tellTournamentNameNote(format(
                  "The score server has %d round%s under the name \"%s\" in this tournament, all sent from this game "
                  "(this game has %d for that name). Play Round plays round %d under this name, going on from its total "
                  "of %d; you may type another name.",
                  check.serverRounds, check.serverRounds == 1 ? "" : "s", name.c_str(), played, check.serverRounds + 1,
                  check.serverTotal), name);
            return;
          }
          from = online::roundGoesOnFrom(playedHere, &check);
        }
      } else {
        platform::logLine("The name could not be checked against the standings (%s); the round starts unchecked, "
                          "going on from what this game holds for the name",
                          result.error.c_str());
      }
      tournamentBehindTold_.clear();
      // A saved round is not replaced without a word; nothing of the tournament is written
      // before the answer.
      askBeforeReplacingSavedRound(
          [this, difficulty, replay, playName, id, from] {
            platform::UserDefaults& st = env_.defaults;
            // The progress keys count for the name the round is played under from now on; the
            // name played under before keeps its own.
            const std::string unnamedNow = firstPlayerName(st);
            online::playUnder(st, id, playName, unnamedNow);
            // The round goes on from the rounds the server holds under the name; a lost round is
            // started afresh.
            const std::string n = std::to_string(id);
            if (replay || from != online::heldProgress(st, id, playName, unnamedNow)) {
              st.setInteger("tournamentMRound-" + n, from.rounds);
              st.setInteger("tournamentMScore-" + n, from.total);
              st.setInteger("tournamentMInGame-" + n, 0);
              st.setInteger("tournamentMLost-" + n, 0);
            }
            // The name checked is the one the round is sent under: the first player's name when
            // the box holds as much of it as a tournament name takes (it is kept whole, and the
            // round's end records its first characters), else the name typed, as the Round Over
            // card keeps a name typed in it.
            if (names::cutToCharacters(st.stringForKey("name-0"), view::kTournamentNameCharacters) != playName)
              st.setString("name-0", playName);
            if (st.integerForKey("nameremember-0") != 1) st.setInteger("nameremember-0", 1);
            startTournamentRound(difficulty, replay);
          },
          [this] {
            onlineUi.tournament.window.close();
            onlineUi.tournament.window.loaded = false;
          });
    });
  });
}

void controller::startTournamentRound(int difficulty, bool replay) {
  ui::TournamentPanel& p = onlineUi.tournament;
  platform::UserDefaults& d = env_.defaults;
  if (replay) platform::logLine("The lost tournament round is played again");
  p.busy = false;
  p.tournamentInternetStatus.text.clear();
  const int course = d.integerForKey("tournamentCourse");
  int season = course >= 0 && course < 1000 ? defaultTev[static_cast<size_t>(course)] : 0;
  if (season == 10 || season < 0 || season > 3) {
    season = std::rand() % 3;
    newGameTev.selectItemAtIndex(season);
  }
  view::GameOptions o = gameOptions();
  o.course = course;
  o.type = 0;
  o.players = 1;
  o.mode = difficulty;
  o.hole = 1;
  o.mulligan = 1;
  o.customNames = 1;  // the player is called by the tournament name ("name-0"), never "Player1"
  for (int k = 0; k < 21; ++k) o.clubs[k] = usableClubs[k];
  o.environment = season;
  wasRandom = false;
  p.window.close();
  p.window.loaded = false;
  // The round is started as any round is, with the tournament flag set for the new view.
  firstShowing(glWindow);
  resX = d.integerForKey("resX");
  resY = d.integerForKey("resY");
  if (resX < 320 || resX > 16384 || resY < 200 || resY > 16384) {
    resX = 1280;
    resY = 800;
  }
  // The score card is there in a tournament round as in any other (the P key opens it too).
  mainMenu.enabled = fMenu.enabled = pMenu.enabled = true;
  glWindow.show();
  mainWindow.close();
  newGamePanel.close();
  renderTimer = false;
  playStartSound();
  updateStartHole();
  tourn_ = true;
  gameView = createView(o);
  if (pendingRelease_) releasePendingView();
  if (!gameView) {
    tourn_ = false;
    mainMenu.enabled = fMenu.enabled = pMenu.enabled = sMenu.enabled = false;
    glWindow.close();
    mainWindow.show();
    renderOrNot = false;
    return;
  }
  if (submitter_) gameView->scoreSubmission = submitter_.get();
  renderOrNot = true;
  setupRenderTimer();
}

// ---------------------------------------------------------------------------------------------
// Web links and the update notice

namespace {
void openPage(controller& c, const std::string& path) {
  const std::string url = std::string(kWebSite) + path;
  if (c.urlOpener)
    c.urlOpener(url);
  else if (!ZvLoadURL(url.c_str()))
    platform::logLine("The web page %s could not be opened", url.c_str());
}
}  // namespace

void controller::launchForum() { openPage(*this, "/forum/viewforum.php?f=7"); }
void controller::launchSupport() { openPage(*this, "/support/"); }

void controller::launchiPhoneInfo() {
  env_.alerts.show("Tarnwick on the go",
                   "Tarnwick is also made for phones and tablets, with the same courses and the online score "
                   "boards. Have a look at it on our web site.",
                   {"View Website", "Close"}, [this](int button) {
                     if (button == 0) openPage(*this, "/games/Tarnwick/");
                   });
}

void controller::launchSkivoraInfo() {
  env_.alerts.show("Skivora",
                   "Skivora is our downhill game: carve through forests and race the clock on slopes built by "
                   "the makers of Tarnwick.",
                   {"View Website", "Close"}, [this](int button) {
                     if (button == 0) openPage(*this, "/games/Skivora/");
                   });
}

void controller::showUpdate() {
  ui::UpdatePanel& u = onlineUi.update;
  u.window.loaded = true;
  u.window.show();
  std::FILE* file = std::fopen((env_.resources / "Update.txt").c_str(), "rb");
  u.text.clear();
  if (file) {
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && u.text.size() < (1u << 20)) u.text.append(buffer, n);
    std::fclose(file);
  } else {
    platform::logLine("The update notice %s cannot be read", (env_.resources / "Update.txt").c_str());
  }
  // Read as ASCII: anything else is shown as "?".
  for (char& ch : u.text)
    if (static_cast<unsigned char>(ch) > 127) ch = '?';
  u.downloadEnabled = false;
  u.titleColor[0] = u.titleColor[1] = u.titleColor[2] = 127.0f / 255.0f;
  u.titleColor[3] = 1.0f;
}

void controller::downloadNormal() {
  openPage(*this, "/downloads/Tarnwick.tar.gz");
  onlineUi.update.window.close();
}

void controller::downloadNothing() { onlineUi.update.window.close(); }

}  // namespace app

// The golf game's online services as the controller and the game view use them: score boards,
// the current tournament and its standings, the reachability test and round submissions. Each
// call captures its values on the main thread and queues one job on the web worker; the answer
// comes back through the callback, run by poll() on the main thread. A newer call of the same
// kind makes the older one's answer stale: it is dropped. Submissions are never dropped and run
// in the order posted, ahead of any download posted after them.
//
// The player's "internet" setting is handed in with setInternetEnabled() (the service itself
// never reads the store or touches any window); while it is off every call answers at once,
// from inside the call, with FetchStatus::Disabled (or not reachable), and nothing is sent and
// no file touched.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/online/parsers.h"
#include "app/online/requests.h"
#include "app/online/unsent_rounds.h"
#include "platform/web/web_worker.h"

namespace online {

// The rule for the kept copies (the cache files): an answer replaces its kept copy only when it
// is complete and well-formed by the protocol's own shape: a board or standings answer with at
// least one whole entry, or one that says it is empty (the line "/empty"); a current tournament
// line whose fields all read. Anything else, an empty 200 answer included, leaves the kept copy
// as it was, and the window shows that copy with the note "kept from the last visit".
enum class FetchStatus {
  Fresh,        // a well-formed answer arrived and replaced the cache file
  Offline,      // the server could not be reached; nothing was fetched or read
  FetchFailed,  // reachable, but the request failed (time-out, error status): cache file read
  Refused,      // an answer arrived that is not well-formed: cache file kept and read
  Disabled,     // the player's internet setting is off: nothing was sent or read
};

const char* fetchStatusName(FetchStatus status);

struct BoardResult {
  BoardRequest request;
  FetchStatus status = FetchStatus::Offline;
  bool haveBoard = false;  // a fresh answer or a cache file was read
  BoardParse board;
  std::string url;
  std::string error;
};

struct CurrentTournamentResult {
  FetchStatus status = FetchStatus::Offline;
  std::optional<CurrentTournament> tournament;  // fresh, or from the cache file
  std::string error;
};

struct StandingsResult {
  int tournamentId = 0;
  FetchStatus status = FetchStatus::Offline;
  bool haveStandings = false;
  StandingsParse standings;
  std::string error;
};

enum class SubmissionOutcome {
  Sent,      // every request of the round was answered: it is off the unsent list
  Refused,   // the server refused it on purpose (status 400): sending it again cannot help
  Kept,      // it could not be sent (unreachable, time-out, server fault, quitting): kept, retried
  Disabled,  // the player's internet setting is off: nothing sent or kept
  // The server refused it for its name (a 400 whose reason starts "name:") before taking any of
  // it: it is kept, not sent again, until the player gives another name (sendUnderName).
  NameRefused,
  Dropped,  // the player chose not to send it (Don't Send): it is never sent
};

struct SubmissionResult {
  SubmissionOutcome outcome = SubmissionOutcome::Disabled;
  std::string problem;       // why it was refused or kept
  bool kept = false;         // an earlier attempt at it had failed (or an earlier run left it)
  bool reachable = false;
  bool freshCode = false;    // request 1 answered with a code (kept in the last-score file)
  std::string code;          // the code the submission used (empty when none was ever known)
  std::vector<std::pair<std::string, long>> sent;  // each request's path and HTTP status (0: none)
  // A round kept although the server answered (a fault, or busy): the status of that answer, and
  // the seconds its Retry-After asked to wait (0: none). Both 0 when no answer came.
  long answerStatus = 0;
  long retryAfter = 0;
  // A tournament round the server would not count, and why (its own words); empty otherwise.
  std::string tournamentRefusal;
  std::string key;          // the round's key on the unsent list
  std::string name;         // the name the round was sent under
  int tournamentRound = 0;  // the tournament round it was, 1-4 (0: not a tournament round)
  int tournamentId = 0;
  int tournamentScore = 0;  // the running total it was sent with
  int roundStrokes = 0;     // the strokes of the round itself (its card's sum)
  bool renamed = false;     // sent under a name the player gave after the server refused the first
  // Refused by the tournament as already played, though this game's own round: one of the same
  // round counted before under the name (or this one, unanswered in an earlier attempt).
  bool countedBefore = false;
};

// A finished round the server refused for its name, kept until the player gives another.
struct RoundAwaitingName {
  std::string key;   // names it on the unsent list
  RoundSubmission round;
  std::string why;   // the server's reason ("name: U+0430 CYRILLIC SMALL LETTER A ...")
};

// A tournament round the progress does not count until the server has it: refused for its name
// and waiting for another, or sent (or waiting to be sent) under the name the player gave.
struct HeldTournamentRound {
  std::string key;
  RoundSubmission round;
  bool awaitingName = false;  // false: on its way under round.name
};

// A change in what the server counts of a tournament round, for the player's progress to follow:
// a round the server would not count (refused, or waiting for another name), or a round it took
// once it was sent under another name.
struct TournamentChange {
  bool counted = false;
  int id = 0, round = 0;
  int score = 0;         // the running total sent
  int roundStrokes = 0;  // the round's own strokes: the total before it is score - roundStrokes
  std::string name;
};

// A tournament round the score server would not count.
struct TournamentRefusal {
  int id = 0, round = 0;
  int score = 0;         // the running total sent
  int roundStrokes = 0;  // the round's own strokes: the total before it is score - roundStrokes
  std::string name;
};

// What the player is told when the score server would not count a tournament round: which round,
// under which name, why, and what to do about it. `why` is the server's reason; `ours`: a round
// refused as already played is this game's own (never told as someone else's).
std::string tournamentRefusalNote(const std::string& name, int round, const std::string& why, bool ours = false);
// The score server's reason for refusing a name ("name: U+0430 CYRILLIC SMALL LETTER A ..."),
// without its "name:" tag: the rule's own words, naming the character; empty when it gave none.
std::string nameRefusalReason(const std::string& why);

class OnlineService {
 public:
  // `baseUrl`: "http://host[:port]" (platform::scoreServerBase); `folder`: the game's folder
  // for the cache files. Reads the last-score file's code into memory, when there is one.
  OnlineService(std::unique_ptr<platform::WebClient> client, std::string baseUrl, std::filesystem::path folder);
  ~OnlineService();

  void loadBoard(const BoardRequest& request, std::function<void(const BoardResult&)> done);
  // Same download into the board's cache file on a channel of its own (the view's end-of-round
  // refresh), so it never makes the high-score window's answer stale.
  void downloadBoard(const BoardRequest& request, std::function<void(const BoardResult&)> done = {});
  void loadCurrentTournament(std::function<void(const CurrentTournamentResult&)> done);
  void loadStandings(int tournamentId, std::function<void(const StandingsResult&)> done);
  void checkReachable(std::function<void(bool)> done);
  // Puts the round on the unsent list (in the game's folder) at once, then sends it on the
  // worker; it leaves the list when the server has taken it or refused it on purpose. `key`
  // names the round on the list (made from the game's round identity; empty: a fresh one): a
  // round whose key is already on the list, or was sent, is not sent again.
  void submitRound(const RoundSubmission& round, std::function<void(const SubmissionResult&)> done = {},
                   const std::string& key = {});

  // Main thread, every tick: sends the rounds on the unsent list again, at the first tick (the
  // next start), as soon as a download shows the server reachable again after it could not be
  // reached, and otherwise at growing intervals (30 s doubling to 10 min) while they keep failing.
  // A server that answers busy with a Retry-After (its database held by another program) gets
  // the round again after the time it asked for (at most 10 min), up to kBusyRetries times in a
  // row, before the growing intervals start.
  void tick(double nowSeconds);
  static constexpr int kBusyRetries = 10;
  static constexpr double kLongestRetryAfter = 600;
  int unsentRounds() const;
  // Rounds the server has answered for (sent, or refused on purpose) since the start: each one
  // may have changed the boards and the standings.
  int roundsDelivered() const { return roundsDelivered_; }
  // What the player is told about the last submission (empty before any): sent, refused (and
  // why), or kept to be sent later, and how many rounds wait to be sent, in words made from what
  // the service holds when it is read: a note about a round that has left the list since (sent,
  // or dropped by the player) is not told, nor a count of rounds once none waits.
  std::string submissionNote() const;
  // How often the score server was reached (a download, a reachability test or a submission
  // that reached it): a note that it could not be reached stands while this stays as it was.
  int serverAnswers() const { return serverAnswers_; }
  // Whether the round under `key` is on the unsent list (waiting to be sent, being sent, or
  // waiting for another name).
  bool holdsRound(const std::string& key) const;
  // The tournament rounds (1-4) of tournament `id` under `name` waiting on the unsent list to be
  // sent (not those waiting for another name), in the order kept.
  std::vector<int> waitingTournamentRounds(int id, const std::string& name) const;
  // Tournament rounds the server would not count, since the start, and what the player was told
  // about the last one (the controller shows it once, wherever the player is).
  int tournamentRefusals() const { return tournamentRefusals_; }
  const std::string& tournamentRefusalText() const { return tournamentRefusalText_; }
  const TournamentRefusal& lastTournamentRefusal() const { return tournamentRefusal_; }
  // Tournament rounds of tournament `id` under `name` (as sent) still on the unsent list (a round
  // waiting for another name is not one of them).
  int unsentTournamentRounds(int id, const std::string& name) const;
  // The changes in what the server counts of tournament rounds since the last call, oldest first.
  std::vector<TournamentChange> takeTournamentChanges();

  // Rounds of tournament `id` this game sent under `name` (as the board keeps it) that the server
  // counted, as far as the unsent list remembers them.
  int countedTournamentRounds(int id, const std::string& name) const;
  // Rounds of tournament `id` held back from the progress on the unsent list, oldest first.
  std::vector<HeldTournamentRound> heldTournamentRounds(int id) const;

  // Rounds the server refused for their names, kept on the unsent list, oldest first.
  std::vector<RoundAwaitingName> roundsAwaitingName() const;
  // The one kept under `key`; nullopt when none waits under it (sent, dropped, or being sent).
  std::optional<RoundAwaitingName> roundAwaitingName(const std::string& key) const;
  // Sends the round kept under `key` once more, under `name` (as the board keeps it; the caller
  // judged it). False when no round waits under that key (or one is being sent).
  bool sendUnderName(const std::string& key, const std::string& name,
                     std::function<void(const SubmissionResult&)> done = {});
  // The player will not send the round: it leaves the list (recorded as dropped, not as sent), and
  // is never sent.
  bool dropAwaitingName(const std::string& key);

  // Cancels the request under way and stops the worker at once (quitting): rounds not yet sent
  // stay on the unsent list for the next start. Nothing is sent after this.
  void shutdown() { worker_.stop(); }

  void setInternetEnabled(bool enabled) { internet_ = enabled; }
  bool internetEnabled() const { return internet_; }

  // Main thread: runs the callbacks of the answers that came back.
  int poll() { return worker_.poll(); }
  bool busy(const std::string& channel) const { return worker_.busy(channel); }
  bool idle() const { return worker_.idle(); }
  bool waitUntilDrained(std::chrono::milliseconds timeout) const { return worker_.waitUntilDrained(timeout); }

  // What the player is told, once, when the file of unsent rounds found at the start could not be
  // read: it was set aside (or, when it could not be, is left alone and not written). Empty
  // otherwise, and after the first call.
  std::string takeKeptRoundsNotice();

  // The submission code kept in memory (from the last-score file or the last answer).
  std::string submissionCode() const;

  const std::filesystem::path& folder() const { return folder_; }
  const std::string& baseUrl() const { return baseUrl_; }

  static constexpr const char* kBoardAllTimeChannel = "board-all-time";
  static constexpr const char* kBoardRecentChannel = "board-recent";
  static constexpr const char* kDownloadChannel = "board-download";
  static constexpr const char* kTournamentChannel = "tournament-current";
  static constexpr const char* kStandingsChannel = "tournament-standings";
  static constexpr const char* kProbeChannel = "probe";
  static constexpr const char* kSubmissionChannel = "";

 private:
  void postBoard(const std::string& channel, const BoardRequest& request,
                 std::function<void(const BoardResult&)> done);
  void postSend(const std::string& key, std::function<void(const SubmissionResult&)> done);
  void delivered(const SubmissionResult& result);
  void serverReachable();  // a download or the reachability test reached the server
  // A download answered with `status`: what it tells of the server (reached, answering).
  void answered(FetchStatus status);

  std::string baseUrl_;
  std::filesystem::path folder_;
  bool internet_ = true;
  struct CodeBox {
    std::mutex mutex;
    std::string code;
  };
  std::shared_ptr<CodeBox> code_;
  struct UnsentBox;  // the unsent list, shared with the worker's jobs
  std::shared_ptr<UnsentBox> unsent_;
  // What the last submission told, recorded as what it is about (the round, its name, the
  // server's answer): submissionNote() makes its words when it is read, from what the service
  // holds then, and leaves out a note whose round has left the list since.
  struct Note {
    enum class Kind {
      None,
      Sent,          // sent (kept: from earlier)
      SentRenamed,   // sent under the name the player gave after a refusal
      SentBefore,    // finished again, though the server has it: not sent again
      NotToBeSent,   // finished again, though the player chose not to send it
      Refused,       // refused on purpose (why: the server's words)
      NotCounted,    // a tournament round the server would not count (words: the note made for it)
      NameRefused,   // refused for its name, kept for another: told while it waits on the list
      Kept,          // could not be sent, kept: told while it waits on the list
    };
    Kind kind = Kind::None;
    std::string key;      // the round
    std::string name;     // the name it was sent under
    std::string why;      // the server's words, or why it could not be sent
    std::string words;    // NotCounted: the note as the player reads it in the alert too
    bool kept = false;    // an earlier attempt at it had failed
    bool answered = false;  // Kept: the server answered (a fault, or busy)
    bool busy = false;      // Kept: the server asked for time (Retry-After)
    double retryAt = 0;     // Kept: when it is sent again (main loop's seconds)
  };
  Note note_;
  std::string noteWords(const UnsentFile& held) const;
  // The server's answers (downloads, tests and submissions that reached it) since the start.
  int serverAnswers_ = 0;
  // Rounds past what the service holds at once were taken from the file as others left: the
  // next tick sends them, unless the last attempt found no server.
  bool morePromoted_ = false;
  std::vector<TournamentChange> tournamentChanges_;
  int tournamentRefusals_ = 0;
  std::string tournamentRefusalText_;
  TournamentRefusal tournamentRefusal_;
  bool retryNow_ = true;  // the first tick sends what an earlier run left
  // The last round kept found no server: a download that reaches it sends the rounds again. (A
  // server that answered with a fault or busy was there all along.)
  bool serverAway_ = true;
  double nextRetry_ = 0;
  double retryDelay_ = 30;
  double holdUntil_ = 0;  // nothing is sent again before this (the server's Retry-After)
  int busyTries_ = 0;     // attempts in a row that ended on a Retry-After
  bool busyTryCounted_ = false;  // the attempt under way has been counted
  int roundsDelivered_ = 0;
  double lastTick_ = 0;
  platform::WebWorker worker_;  // last: stops before the rest goes
};

}  // namespace online

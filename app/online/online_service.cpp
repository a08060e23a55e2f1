#include "app/online/online_service.h"

#include <algorithm>
#include <set>
#include <utility>

#include "app/online/cache.h"
#include "app/online/unsent_rounds.h"
#include "names/player_name.h"
#include "platform/atomic_file.h"
#include "platform/log.h"

namespace online {

const char* fetchStatusName(FetchStatus status) {
  switch (status) {
    case FetchStatus::Fresh: return "fresh";
    case FetchStatus::Offline: return "offline";
    case FetchStatus::FetchFailed: return "fetch failed";
    case FetchStatus::Refused: return "refused";
    case FetchStatus::Disabled: return "internet off";
  }
  return "?";
}

// The lists of the file (rounds, sent, dropped, counted), as the game holds them.
struct OnlineService::UnsentBox : UnsentFile {
  std::mutex mutex;
  std::filesystem::path file;
  std::set<std::string> inFlight;    // keys posted and not yet finished
  // The file found at the start could not be read and could not be set aside either: it is never
  // written (nor removed), and the list lives in memory only.
  bool keepOut = false;
  std::string notice;  // what the player is told about the file as it was found, once
  size_t promoted = 0;  // later rounds read from the file as rounds before them left the list

  // Reads the file (at the start). One that cannot be read, or holds no text, is set aside
  // under a dated name, never written over unread.
  void load() {
    UnsentFileReader reader;
    const LinesRead read = readCacheLines(file, kMaxUnsentLineBytes, [&](std::string_view line) { reader.add(line); });
    if (!read.found) return;
    if (read.skippedLines > 0)
      platform::logLine("%s: %zu line(s) too long to be a kept round skipped", file.c_str(), read.skippedLines);
    std::string problem = read.problem;
    // Bytes no kept line holds and not one line that reads: not this game's file (or not one any
    // more). A damaged line among good ones is only skipped.
    if (problem.empty() && !read.text && reader.linesRead() == 0) problem = "it does not hold text";
    if (problem.empty()) {
      static_cast<UnsentFile&>(*this) = reader.take();
      if (!later.empty()) {
        platform::logLine("%s holds %zu rounds waiting to be sent: the first %zu are read, the other %zu stay in the "
                          "file as they are and are read as those are sent",
                          file.c_str(), rounds.size() + later.size(), rounds.size(), later.size());
        notice = std::to_string(rounds.size() + later.size()) +
                 " rounds are waiting to be sent to the score server, more than the " +
                 std::to_string(kMaxUnsentRounds) + " the game takes at a time. They are sent " +
                 std::to_string(kMaxUnsentRounds) + " at a time; the other " + std::to_string(later.size()) +
                 " stay in " + file.string() + " as they are until their turn comes.";
      }
      return;
    }
    // A file only closed to the player is not called damaged, not even in its name.
    const std::filesystem::path aside = platform::setAside(file, read.denied ? "unreadable" : "corrupt");
    if (aside.empty()) {
      keepOut = true;
      platform::logLine("The unsent rounds file %s cannot be read (%s) and could not be set aside: it is left as it "
                        "is and not written; rounds not sent are kept until the game quits",
                        file.c_str(), problem.c_str());
      notice = "The file of rounds waiting to be sent to the score server, " + file.string() + ", could not be read (" +
               problem + ") and could not be moved aside. It is left as it is: rounds you finish now are sent while "
               "the game runs, but not kept for the next start until that file is readable again or removed.";
      return;
    }
    platform::logLine("The unsent rounds file %s cannot be read (%s); kept it as %s", file.c_str(), problem.c_str(),
                      aside.c_str());
    if (read.denied) {
      // Nothing is wrong with what it holds: only the permission to read it is missing.
      notice = "The file of rounds waiting to be sent to the score server could not be read: the game is not "
               "permitted to read it (" + problem + "). It was moved aside unchanged as " + aside.string() +
               ", and a new one is started. Nothing in it needs mending: to send the rounds kept in it, quit the "
               "game, give yourself permission to read that file (for example: chmod u+rw " + aside.string() +
               ") and rename it to " + file.filename().string() + ".";
      return;
    }
    notice = "The file of rounds waiting to be sent to the score server could not be read (" + problem +
             "). It was moved aside unchanged as " + aside.string() +
             ", and a new one is started. Rounds kept in it are not sent; to send them, quit the game, mend that "
             "file and rename it to " + file.filename().string() + ".";
  }

  // mutex held. The file goes when nothing is left in it.
  void save() {
    if (keepOut) {
      platform::logLine("The unsent rounds are not written to %s: that file could not be read at the start",
                        file.c_str());
      return;
    }
    std::string error;
    keepMostRecent();
    if (empty()) {
      std::error_code ec;
      std::filesystem::remove(file, ec);
      return;
    }
    if (!replaceCacheFile(file, formatUnsentFile(*this), &error))
      platform::logLine("The unsent rounds could not be kept in %s: %s", file.c_str(), error.c_str());
  }
  // A round put on the list, with its texts as the file keeps them.
  void add(UnsentRound round) {
    round.round.renderer = keptText(round.round.renderer, kMaxKeptRendererBytes);
    rounds.push_back(std::move(round));
  }
  UnsentRound* find(const std::string& key) {
    for (UnsentRound& u : rounds)
      if (u.key == key) return &u;
    return nullptr;
  }
  void remove(const std::string& key) {
    std::erase_if(rounds, [&](const UnsentRound& u) { return u.key == key; });
    if (isRoundKey(key) && std::find(sent.begin(), sent.end(), key) == sent.end()) sent.push_back(key);
    promoted += takeLater();
  }
  // The player chose not to send it: it leaves the list and is never sent.
  void drop(const std::string& key) {
    std::erase_if(rounds, [&](const UnsentRound& u) { return u.key == key; });
    if (std::find(dropped.begin(), dropped.end(), key) == dropped.end()) dropped.push_back(key);
    promoted += takeLater();
  }
  bool wasSent(const std::string& key) const { return std::find(sent.begin(), sent.end(), key) != sent.end(); }
  bool wasDropped(const std::string& key) const {
    return std::find(dropped.begin(), dropped.end(), key) != dropped.end();
  }
  // Whether the server counted round `round` of tournament `id` from this game under `name` (as
  // the board keeps it, in whatever form either was typed).
  bool countedHere(int id, int round, const std::string& name) const {
    return std::any_of(counted.begin(), counted.end(), [&](const CountedRound& c) {
      return c.tournamentId == id && c.round == round && sameKeptName(c.name, name);
    });
  }
};

OnlineService::OnlineService(std::unique_ptr<platform::WebClient> client, std::string baseUrl,
                             std::filesystem::path folder)
    : baseUrl_(std::move(baseUrl)),
      folder_(std::move(folder)),
      code_(std::make_shared<CodeBox>()),
      unsent_(std::make_shared<UnsentBox>()),
      worker_(std::move(client)) {
  if (const auto bytes = readCacheFile(folder_ / kLastScoreFile)) {
    if (auto code = parseSubmissionCode(*bytes)) code_->code = std::move(*code);
  }
  unsent_->file = folder_ / kUnsentRoundsFile;
  unsent_->load();
}

std::string OnlineService::takeKeptRoundsNotice() {
  std::lock_guard lock(unsent_->mutex);
  return std::exchange(unsent_->notice, std::string());
}

OnlineService::~OnlineService() = default;

std::string OnlineService::submissionCode() const {
  std::lock_guard lock(code_->mutex);
  return code_->code;
}

namespace {

// Fetches `url`; keeps the answer in `cacheFile` when `wellFormed` accepts it, otherwise reads
// the cache file. Returns the status and the text to parse (empty optional: nothing to show).
template <typename Accept>
FetchStatus fetchIntoCache(platform::WebClient& client, const std::string& base, const std::string& url,
                           const std::filesystem::path& cacheFile, Accept accept,
                           std::optional<std::string>& text, std::string& error) {
  if (!client.probe(base)) {
    error = "server unreachable";
    return FetchStatus::Offline;
  }
  platform::WebResponse response = client.get(url);
  FetchStatus status = FetchStatus::FetchFailed;
  if (response.ok()) {
    if (accept(response.body)) {
      std::string writeError;
      if (!replaceCacheFile(cacheFile, response.body, &writeError)) error = writeError;
      text = std::move(response.body);
      return FetchStatus::Fresh;
    }
    status = FetchStatus::Refused;
    error = "answer not in the expected form";
  } else {
    error = response.error;
  }
  text = readCacheFile(cacheFile);
  return status;
}

}  // namespace

void OnlineService::postBoard(const std::string& channel, const BoardRequest& request,
                              std::function<void(const BoardResult&)> done) {
  if (!internet_) {
    BoardResult result;
    result.request = request;
    result.status = FetchStatus::Disabled;
    if (done) done(result);
    return;
  }
  const std::string base = baseUrl_;
  const std::filesystem::path cacheFile = folder_ / boardCacheName(request);
  worker_.post(channel, [this, base, cacheFile, request, done = std::move(done)](platform::WebClient& client) {
    auto result = std::make_shared<BoardResult>();
    result->request = request;
    result->url = base + boardPath(request);
    std::optional<std::string> text;
    result->status = fetchIntoCache(
        client, base, result->url, cacheFile,
        [](const std::string& body) {
          const BoardParse board = parseBoard(body);
          return board.wellFormed && (!board.entries.empty() || saysEmpty(body));
        },
        text, result->error);
    if (text) {
      result->haveBoard = true;
      result->board = parseBoard(*text);
    }
    return platform::WebWorker::Delivery([this, result, done] {
      answered(result->status);
      if (done) done(*result);
    });
  });
}

void OnlineService::loadBoard(const BoardRequest& request, std::function<void(const BoardResult&)> done) {
  postBoard(request.board == Board::AllTime ? kBoardAllTimeChannel : kBoardRecentChannel, request, std::move(done));
}

void OnlineService::downloadBoard(const BoardRequest& request, std::function<void(const BoardResult&)> done) {
  postBoard(kDownloadChannel, request, std::move(done));
}

void OnlineService::loadCurrentTournament(std::function<void(const CurrentTournamentResult&)> done) {
  if (!internet_) {
    if (done) done(CurrentTournamentResult{FetchStatus::Disabled, std::nullopt, {}});
    return;
  }
  const std::string base = baseUrl_;
  const std::filesystem::path cacheFile = folder_ / kCurrentTournamentCache;
  worker_.post(kTournamentChannel, [this, base, cacheFile, done = std::move(done)](platform::WebClient& client) {
    auto result = std::make_shared<CurrentTournamentResult>();
    std::optional<std::string> text;
    result->status = fetchIntoCache(
        client, base, base + kCurrentTournamentPath, cacheFile,
        [](const std::string& body) { return parseCurrentTournament(body).has_value(); }, text, result->error);
    if (text) result->tournament = parseCurrentTournament(*text);
    return platform::WebWorker::Delivery([this, result, done] {
      answered(result->status);
      if (done) done(*result);
    });
  });
}

void OnlineService::loadStandings(int tournamentId, std::function<void(const StandingsResult&)> done) {
  if (!internet_) {
    StandingsResult result;
    result.tournamentId = tournamentId;
    result.status = FetchStatus::Disabled;
    if (done) done(result);
    return;
  }
  const std::string base = baseUrl_;
  const std::filesystem::path cacheFile = folder_ / standingsCacheName(tournamentId);
  worker_.post(kStandingsChannel, [this, base, cacheFile, tournamentId, done = std::move(done)](platform::WebClient& client) {
    auto result = std::make_shared<StandingsResult>();
    result->tournamentId = tournamentId;
    std::optional<std::string> text;
    result->status = fetchIntoCache(
        client, base, base + standingsPath(tournamentId), cacheFile,
        [](const std::string& body) {
          const StandingsParse standings = parseStandings(body);
          return standings.wellFormed && (!standings.places.empty() || saysEmpty(body));
        },
        text, result->error);
    if (text) {
      result->haveStandings = true;
      result->standings = parseStandings(*text);
    }
    return platform::WebWorker::Delivery([this, result, done] {
      answered(result->status);
      if (done) done(*result);
    });
  });
}

void OnlineService::checkReachable(std::function<void(bool)> done) {
  if (!internet_) {
    if (done) done(false);
    return;
  }
  const std::string base = baseUrl_;
  worker_.post(kProbeChannel, [this, base, done = std::move(done)](platform::WebClient& client) {
    const bool reachable = client.probe(base);
    return platform::WebWorker::Delivery([this, reachable, done] {
      if (reachable) {
        serverReachable();
        ++serverAnswers_;
      }
      if (done) done(reachable);
    });
  });
}

namespace {

bool refusedOnPurpose(const platform::WebResponse& response) {
  return response.transferred && response.status == 400;
}

// A code the server no longer knows (expired, or its database was replaced) stored nothing.
bool staleCode(const platform::WebResponse& response) {
  return refusedOnPurpose(response) && (response.body.find("code expired") != std::string::npos ||
                                        response.body.find("unknown code") != std::string::npos);
}

// The first line of the server's answer, as the player may read it: control characters left
// out, at most `most` bytes, never cut inside a character.
std::string serverWords(const std::string& body, size_t most) {
  std::string words;
  for (const char c : body.substr(0, body.find('\n'))) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) continue;
    words += c;
  }
  words = keptText(words, most);
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

// Why a request got no usable answer: the server's own words when it gave any, else the status.
std::string whyNot(const platform::WebResponse& response) {
  if (!response.transferred) return response.error.empty() ? "no answer" : response.error;
  const std::string words = serverWords(response.body, 200);
  if (words.empty() || words.front() == '<') return "HTTP status " + std::to_string(response.status);
  return words;
}

std::string refusal(const platform::WebResponse& response) {
  std::string why = serverWords(response.body, 200);
  if (why.rfind("refused: ", 0) == 0) why.erase(0, 9);
  return keptText(why, 160);  // never inside a character
}

bool nameRefusal(const std::string& why) { return why.rfind("name:", 0) == 0; }

// The limits of the name rule, as a player reads them.
std::string nameLimits() {
  return "A name may hold up to " + std::to_string(names::kMaxNameCharacters) +
         " characters (a letter with its marks, or an emoji, counts as one) and up to " +
         std::to_string(names::kMaxNameBytes) + " bytes.";
}

// "in 1 second", "in 40 seconds", "in about 2 minutes".
std::string inTime(double seconds) {
  const long s = std::max(1L, static_cast<long>(seconds + 0.5));
  if (s < 90) return "in " + std::to_string(s) + (s == 1 ? " second" : " seconds");
  const long m = (s + 30) / 60;
  return "in about " + std::to_string(m) + " minutes";
}

}  // namespace

std::string nameRefusalReason(const std::string& why) {
  std::string reason = nameRefusal(why) ? why.substr(5) : why == "name" ? std::string() : why;
  while (!reason.empty() && reason.front() == ' ') reason.erase(0, 1);
  return reason;
}

std::string tournamentRefusalNote(const std::string& name, int round, const std::string& why, bool ours) {
  const std::string counted = "Tournament round " + std::to_string(round) + " was not counted by the score server: ";
  const std::string quoted = "\"" + name + "\"";
  // Tournament rounds are counted by name: the player's way out is a name of their own. The name
  // of a tournament round is the one in the Tournament panel (the Round Over card only shows it).
  const std::string advice =
      " The score server keeps tournament rounds by name, and anyone can use any name: type a name of your own in "
      "the box \"Your name in the tournament\" of the Tournament panel before Play Round, the same one in every "
      "round of a tournament.";
  if (why == "round already played" && ours)
    return counted + "round " + std::to_string(round) + " under the name " + quoted +
           " was already counted, from a round this game sent under that name; this one is not counted, and the "
           "tournament goes on from the one counted.";
  if (why == "round already played")
    return counted + "round " + std::to_string(round) + " under the name " + quoted +
           " was already played by someone else using that name." + advice;
  if (why == "all four rounds played")
    return counted + "all four rounds under the name " + quoted +
           " were already played, by you or by someone else using that name." + advice;
  if (why.rfind("round ", 0) == 0 && why.size() > 16 && why.compare(why.size() - 11, 11, " comes next") == 0)
    return counted + "under the name " + quoted + " it expects " + why.substr(0, why.size() - 11) + " next" +
           " (an earlier round was sent under another name, or someone else used this one)." + advice;
  if (why == "tournament closed")
    return counted + "the tournament had closed when the round reached it.";
  // Today's server gives the rule's reason after "name:"; an older one said "name" alone.
  if (why == "name" || nameRefusal(why)) {
    const std::string reason = nameRefusalReason(why);
    return counted + "it does not take the name " + quoted + (reason.empty() ? std::string() : ": " + reason) +
           ". " + nameLimits() + advice;
  }
  return counted + why + ".";
}

void OnlineService::submitRound(const RoundSubmission& round, std::function<void(const SubmissionResult&)> done,
                                const std::string& key) {
  if (!internet_) {
    if (done) done(SubmissionResult{});
    return;
  }
  UnsentRound unsent;
  unsent.key = validUnsentKey(key) ? key : newUnsentKey();
  unsent.round = round;
  // The identity the server knows the round by is the key it is kept under (none for a fresh key).
  unsent.round.roundKey = isRoundKey(unsent.key) ? unsent.key : std::string();
  {
    std::lock_guard lock(unsent_->mutex);
    // The same round finished again (its end was cut short by a crash before its saved game was
    // dropped): the server has it, or it waits on the list; it is not sent a second time.
    // Answered at once, nothing sent.
    auto notSent = [&](SubmissionOutcome outcome, const char* why, Note::Kind note) {
      platform::logLine("Round %s %s", unsent.key.c_str(), why);
      if (note != Note::Kind::None) {
        note_ = Note{};
        note_.kind = note;
        note_.key = unsent.key;
      }
      if (done) {
        SubmissionResult result;
        result.outcome = outcome;
        result.kept = true;
        done(result);
      }
    };
    if (unsent_->wasDropped(unsent.key))
      return notSent(SubmissionOutcome::Dropped, "was not to be sent (the player chose so): not sent",
                     Note::Kind::NotToBeSent);
    if (unsent_->wasSent(unsent.key))
      return notSent(SubmissionOutcome::Sent, "was already sent to the score server: not sent again",
                     Note::Kind::SentBefore);
    // Among the rounds the file holds past those read: sent in its turn.
    if (unsent_->holdsLater(unsent.key))
      return notSent(SubmissionOutcome::Kept, "is already waiting in the file to be sent: sent in its turn",
                     Note::Kind::None);
    if (unsent_->find(unsent.key)) {
      platform::logLine("Round %s is already waiting to be sent: sent once from the list", unsent.key.c_str());
    } else {
      unsent_->add(unsent);
      unsent_->save();
    }
  }
  busyTryCounted_ = false;  // a new attempt
  postSend(unsent.key, std::move(done));
}

int OnlineService::unsentRounds() const {
  std::lock_guard lock(unsent_->mutex);
  return static_cast<int>(unsent_->rounds.size() + unsent_->later.size());
}

int OnlineService::unsentTournamentRounds(int id, const std::string& name) const {
  std::lock_guard lock(unsent_->mutex);
  const std::string kept = keptName(name);
  int count = 0;
  for (const UnsentRound& u : unsent_->rounds)
    count += !u.awaitingName && u.round.tournament && u.round.tournamentId == id && keptName(u.round.name) == kept ? 1 : 0;
  return count;
}

std::vector<TournamentChange> OnlineService::takeTournamentChanges() {
  std::vector<TournamentChange> changes;
  changes.swap(tournamentChanges_);
  return changes;
}

int OnlineService::countedTournamentRounds(int id, const std::string& name) const {
  std::lock_guard lock(unsent_->mutex);
  int count = 0;
  for (int round = 1; round <= 4; ++round) count += unsent_->countedHere(id, round, name) ? 1 : 0;
  return count;
}

std::vector<HeldTournamentRound> OnlineService::heldTournamentRounds(int id) const {
  std::lock_guard lock(unsent_->mutex);
  std::vector<HeldTournamentRound> rounds;
  for (const UnsentRound& u : unsent_->rounds)
    if (u.round.tournament && u.round.tournamentId == id && (u.awaitingName || u.renamed))
      rounds.push_back({u.key, u.round, u.awaitingName && !unsent_->inFlight.count(u.key)});
  return rounds;
}

std::vector<RoundAwaitingName> OnlineService::roundsAwaitingName() const {
  std::lock_guard lock(unsent_->mutex);
  std::vector<RoundAwaitingName> rounds;
  for (const UnsentRound& u : unsent_->rounds)
    if (u.awaitingName && !unsent_->inFlight.count(u.key)) rounds.push_back({u.key, u.round, u.why});
  return rounds;
}

std::optional<RoundAwaitingName> OnlineService::roundAwaitingName(const std::string& key) const {
  std::lock_guard lock(unsent_->mutex);
  const UnsentRound* u = unsent_->find(key);
  if (!u || !u->awaitingName || unsent_->inFlight.count(key)) return std::nullopt;
  return RoundAwaitingName{u->key, u->round, u->why};
}

bool OnlineService::sendUnderName(const std::string& key, const std::string& name,
                                  std::function<void(const SubmissionResult&)> done) {
  if (!internet_) return false;
  {
    std::lock_guard lock(unsent_->mutex);
    UnsentRound* u = unsent_->find(key);
    if (!u || !u->awaitingName || unsent_->inFlight.count(key)) return false;
    u->awaitingName = false;
    u->why.clear();
    u->renamed = true;
    u->round.name = name;
    // Nothing of it was taken under the old name: every request goes again, with a code for
    // the new name.
    u->code.clear();
    u->done = 0;
    u->attempts = 0;
    unsent_->save();
  }
  platform::logLine("Round %s is sent again under another name", key.c_str());
  busyTryCounted_ = false;
  postSend(key, std::move(done));
  return true;
}

bool OnlineService::dropAwaitingName(const std::string& key) {
  std::lock_guard lock(unsent_->mutex);
  const UnsentRound* u = unsent_->find(key);
  if (!u || !u->awaitingName || unsent_->inFlight.count(key)) return false;
  platform::logLine("Round %s will not be sent: the player chose so", key.c_str());
  unsent_->drop(key);
  unsent_->save();
  return true;
}

void OnlineService::answered(FetchStatus status) {
  if (status == FetchStatus::Fresh) serverReachable();
  if (status != FetchStatus::Offline) ++serverAnswers_;
}

void OnlineService::serverReachable() {
  if (serverAway_) retryNow_ = true;
}

void OnlineService::tick(double nowSeconds) {
  lastTick_ = nowSeconds;
  if (!internet_) return;
  {
    std::lock_guard lock(unsent_->mutex);
    if (!unsent_->inFlight.empty()) return;
    if (std::all_of(unsent_->rounds.begin(), unsent_->rounds.end(),
                    [](const UnsentRound& u) { return u.awaitingName; }))
      return;
  }
  if (nowSeconds < holdUntil_) return;
  if (!retryNow_ && !morePromoted_ && nowSeconds < nextRetry_) return;
  retryNow_ = false;
  morePromoted_ = false;
  nextRetry_ = nowSeconds + retryDelay_;
  busyTryCounted_ = false;
  std::vector<std::string> keys;
  {
    std::lock_guard lock(unsent_->mutex);
    for (const UnsentRound& u : unsent_->rounds)
      if (!u.awaitingName) keys.push_back(u.key);
  }
  for (const std::string& key : keys) postSend(key, {});
}

void OnlineService::delivered(const SubmissionResult& result) {
  if (result.reachable) ++serverAnswers_;
  if (result.outcome == SubmissionOutcome::Sent || result.outcome == SubmissionOutcome::Refused ||
      result.outcome == SubmissionOutcome::NameRefused) {
    ++roundsDelivered_;
    serverAway_ = false;
    busyTries_ = 0;
    holdUntil_ = 0;
    std::lock_guard lock(unsent_->mutex);
    if (unsent_->promoted > 0) morePromoted_ = true;
    unsent_->promoted = 0;
  }
  Note note;
  note.key = result.key;
  note.name = result.name;
  note.kept = result.kept;
  switch (result.outcome) {
    case SubmissionOutcome::Sent:
      retryDelay_ = 30;
      if (result.renamed) {
        note.kind = Note::Kind::SentRenamed;
        // Not counted while it waited for a name: now the server has it.
        if (result.tournamentRound > 0)
          tournamentChanges_.push_back({true, result.tournamentId, result.tournamentRound, result.tournamentScore,
                                        result.roundStrokes, result.name});
        break;
      }
      note.kind = Note::Kind::Sent;
      break;
    case SubmissionOutcome::NameRefused:
      note.kind = Note::Kind::NameRefused;
      note.why = result.problem;
      // Told once, when the server refused it (not again when the round waiting is finished again).
      if (result.tournamentRound > 0 && !result.sent.empty())
        tournamentChanges_.push_back({false, result.tournamentId, result.tournamentRound, result.tournamentScore,
                                      result.roundStrokes, result.name});
      break;
    case SubmissionOutcome::Refused:
      if (!result.tournamentRefusal.empty()) {
        // A round of this game counted before stands: the progress keeps it.
        if (!result.countedBefore)
          tournamentChanges_.push_back({false, result.tournamentId, result.tournamentRound, result.tournamentScore,
                                        result.roundStrokes, result.name});
        // The boards may have taken the round; the tournament's refusal is what the player must hear.
        note.kind = Note::Kind::NotCounted;
        note.words = tournamentRefusalNote(result.name, result.tournamentRound, result.tournamentRefusal,
                                           result.countedBefore);
        ++tournamentRefusals_;
        tournamentRefusalText_ = note.words;
        tournamentRefusal_ = {result.tournamentId, result.tournamentRound, result.tournamentScore,
                              result.roundStrokes, result.name};
        break;
      }
      note.kind = Note::Kind::Refused;
      note.why = result.problem;
      break;
    case SubmissionOutcome::Kept: {
      morePromoted_ = false;  // the rounds read since wait for the server as the others do
      note.kind = Note::Kind::Kept;
      note.why = result.problem;
      note.answered = result.answerStatus != 0;
      serverAway_ = result.answerStatus == 0;
      // Never sooner than the server asked.
      holdUntil_ = result.retryAfter > 0
                       ? lastTick_ + std::min(static_cast<double>(result.retryAfter), kLongestRetryAfter)
                       : 0;
      if (result.retryAfter > 0 && busyTries_ < kBusyRetries) {
        // Busy for a moment: again when the server asked, without growing the interval. The
        // rounds of one attempt count as one try.
        if (!busyTryCounted_) ++busyTries_;
        busyTryCounted_ = true;
        nextRetry_ = holdUntil_;
        retryNow_ = false;
        note.busy = true;
        note.retryAt = holdUntil_;
        break;
      }
      if (result.retryAfter <= 0) busyTries_ = 0;
      retryDelay_ = std::min(retryDelay_ * 2, 600.0);
      nextRetry_ = lastTick_ + retryDelay_;
      note.retryAt = std::max(nextRetry_, holdUntil_);
      break;
    }
    case SubmissionOutcome::Disabled:
    case SubmissionOutcome::Dropped: return;
  }
  note_ = std::move(note);
}

std::string OnlineService::submissionNote() const {
  std::lock_guard lock(unsent_->mutex);
  return noteWords(*unsent_);
}

std::string OnlineService::noteWords(const UnsentFile& held) const {
  const Note& n = note_;
  const bool onTheList = held.holds(n.key);
  const size_t waiting = held.rounds.size() + held.later.size();
  // The rounds waiting as they are now, after the note's own words.
  auto stillWaiting = [&](std::string words) {
    if (waiting == 0) return words;
    return words + " " + std::to_string(waiting) + (waiting == 1 ? " round is" : " rounds are") +
           " still waiting to be sent.";
  };
  switch (n.kind) {
    case Note::Kind::None: return {};
    case Note::Kind::Sent:
      return stillWaiting(n.kept ? "Your round kept from earlier was sent to the score server."
                                 : "Your round was sent to the score server.");
    case Note::Kind::SentRenamed:
      return stillWaiting("Your round was sent to the score server under the name \"" + n.name + "\".");
    case Note::Kind::SentBefore: return "Your round was sent to the score server before; it is not sent again.";
    case Note::Kind::NotToBeSent: return "You chose not to send this round; it is not sent.";
    case Note::Kind::Refused:
      return stillWaiting(std::string(n.kept ? "The score server refused your round kept from earlier ("
                                             : "The score server refused your round (") + n.why + ").");
    case Note::Kind::NotCounted: return stillWaiting(n.words);
    case Note::Kind::NameRefused: {
      // Told while the round waits for another name: once sent or dropped, it tells nothing.
      if (!onTheList) return {};
      const std::string why = nameRefusalReason(n.why);
      return "The score server refused your round for its name \"" + n.name + "\"" +
             (why.empty() ? std::string() : " (" + why + ")") + ". The round is kept: give another name to send it under.";
    }
    case Note::Kind::Kept: {
      // Told while the round waits: once it was sent (or dropped), it tells nothing.
      if (!onTheList) return {};
      const std::string others = waiting > 1 ? " " + std::to_string(waiting) + " rounds are waiting." : "";
      const double wait = n.retryAt - lastTick_;
      if (n.busy)
        return "Your round could not be sent now; the score server said: \"" + n.why +
               "\". It is kept and will be sent again " + inTime(wait) + "." + others;
      if (n.answered)
        return "Your round could not be sent; the score server said: \"" + n.why + "\". It is kept and will be sent again " +
               inTime(wait) + " (or at the next start)." + others;
      return "Your round could not be sent (" + n.why + "). It is kept and will be sent when the score server can be "
             "reached: tried again " + inTime(wait) + ", and at the next start." + others;
    }
  }
  return {};
}

bool OnlineService::holdsRound(const std::string& key) const {
  std::lock_guard lock(unsent_->mutex);
  return unsent_->holds(key);
}

std::vector<int> OnlineService::waitingTournamentRounds(int id, const std::string& name) const {
  std::lock_guard lock(unsent_->mutex);
  const std::string kept = keptName(name);
  std::vector<int> rounds;
  for (const UnsentRound& u : unsent_->rounds)
    if (!u.awaitingName && u.round.tournament && u.round.tournamentId == id && keptName(u.round.name) == kept)
      rounds.push_back(u.round.tournamentRound);
  return rounds;
}

void OnlineService::postSend(const std::string& key, std::function<void(const SubmissionResult&)> done) {
  {
    std::lock_guard lock(unsent_->mutex);
    if (!unsent_->inFlight.insert(key).second) return;
  }
  const std::string base = baseUrl_;
  const std::filesystem::path lastScore = folder_ / kLastScoreFile;
  auto codeBox = code_;
  auto box = unsent_;
  worker_.post(kSubmissionChannel, [this, base, lastScore, codeBox, box, key, done = std::move(done)](
                                       platform::WebClient& client) {
    auto result = std::make_shared<SubmissionResult>();
    UnsentRound u;
    {
      std::lock_guard lock(box->mutex);
      const UnsentRound* found = box->find(key);
      if (found) u = *found;
    }
    result->key = key;
    result->kept = u.attempts > 0;
    result->name = u.round.name;
    result->tournamentRound = u.round.tournament ? u.round.tournamentRound : 0;
    result->tournamentId = u.round.tournament ? u.round.tournamentId : 0;
    result->tournamentScore = u.round.score;
    result->roundStrokes = u.round.submittedScore;
    result->renamed = u.renamed;
    auto finish = [&](SubmissionOutcome outcome, std::string problem) {
      result->outcome = outcome;
      result->problem = std::move(problem);
      std::lock_guard lock(box->mutex);
      if (outcome == SubmissionOutcome::Kept) {
        if (UnsentRound* entry = box->find(key)) ++entry->attempts;
      } else if (outcome == SubmissionOutcome::NameRefused) {
        if (UnsentRound* entry = box->find(key)) {
          entry->awaitingName = true;
          entry->why = result->problem;
          entry->code.clear();
          entry->done = 0;
        }
      } else {
        box->remove(key);
      }
      box->save();
      box->inFlight.erase(key);
    };
    // The answer the round was kept on, when one came.
    auto keptOn = [&](const platform::WebResponse& response) {
      if (!response.transferred) return;
      result->answerStatus = response.status;
      result->retryAfter = response.retryAfter;
    };
    // Notes what changed in the round's entry, so that a later attempt picks up from here.
    auto note = [&] {
      std::lock_guard lock(box->mutex);
      if (UnsentRound* entry = box->find(key)) {
        entry->code = u.code;
        entry->done = u.done;
        box->save();
      }
    };
    if (u.key.empty()) {
      finish(SubmissionOutcome::Sent, {});  // already sent by an earlier attempt
    } else if (u.awaitingName) {
      result->kept = true;
      finish(SubmissionOutcome::NameRefused, u.why);  // nothing is sent until it has another name
    } else {
      platform::logLine("B: round %s: is the score server at %s reachable?", key.c_str(), base.c_str());
      result->reachable = client.probe(base);
      if (!result->reachable) {
        finish(SubmissionOutcome::Kept, "the score server cannot be reached");
      } else {
        platform::logLine("C: round %s: the score server can be reached; sending it", key.c_str());
        std::optional<std::pair<SubmissionOutcome, std::string>> end;
        for (int attempt = 0; attempt < 2 && !end; ++attempt) {
          if (u.code.empty()) {
            const std::string codePath = codeRequestPath(u.round);
            platform::WebResponse answer = client.get(base + codePath);
            result->sent.emplace_back(codePath, answer.status);
            const auto code = answer.ok() ? parseSubmissionCode(answer.body) : std::nullopt;
            if (!code) {
              // Without a code of its own the round cannot be sent: a code kept from another
              // round would be refused, as it is bound to that round.
              if (refusedOnPurpose(answer)) {
                const std::string why = refusal(answer);
                end.emplace(nameRefusal(why) ? SubmissionOutcome::NameRefused : SubmissionOutcome::Refused, why);
              } else {
                end.emplace(SubmissionOutcome::Kept, answer.ok() ? "no code in the answer" : whyNot(answer));
                keptOn(answer);
              }
              break;
            }
            replaceCacheFile(lastScore, answer.body);
            {
              std::lock_guard lock(codeBox->mutex);
              codeBox->code = *code;
            }
            u.code = *code;
            result->freshCode = true;
            note();
          }
          result->code = u.code;
          const std::vector<std::string> paths = submissionPaths(u.round, u.code);
          bool retryWithNewCode = false;
          std::string refused;  // the first request the server refused on purpose, and why
          for (size_t i = 0; i < paths.size() && !end; ++i) {
            if ((u.done & (1u << i)) != 0) continue;
            if (paths[i].rfind("/Tarnwick2/tournament.php", 0) == 0) platform::logLine("%s", (base + paths[i]).c_str());
            const platform::WebResponse response = client.get(base + paths[i]);
            result->sent.emplace_back(paths[i], response.status);
            if (response.ok()) {
              u.done |= 1u << i;
              if (paths[i].rfind("/Tarnwick2/tournament.php", 0) == 0 && u.round.tournament) {
                std::lock_guard lock(box->mutex);
                box->counted.push_back({key, u.round.tournamentId, u.round.tournamentRound, u.round.name});
              }
              note();
            } else if (i < 2 && staleCode(response) && (u.done & 3u) == 0 && attempt == 0) {
              u.code.clear();  // the code stored nothing: a fresh one, and the round again
              note();
              retryWithNewCode = true;
              break;
            } else if (refusedOnPurpose(response) && i < 2 && (u.done & 3u) == 0 && nameRefusal(refusal(response))) {
              // Refused for its name before any board took it: kept for another name.
              end.emplace(SubmissionOutcome::NameRefused, refusal(response));
            } else if (refusedOnPurpose(response)) {
              // Sending it again cannot help; the other requests still go.
              u.done |= 1u << i;
              note();
              if (refused.empty()) refused = refusal(response);
              if (paths[i].rfind("/Tarnwick2/tournament.php", 0) == 0) {
                result->tournamentRefusal = refusal(response);
                // Already played under this name by this game: a round of it counted before, or
                // this very round, whose earlier attempt may have reached the server unanswered.
                std::lock_guard lock(box->mutex);
                result->countedBefore =
                    result->tournamentRefusal == "round already played" &&
                    (u.attempts > 0 || box->countedHere(u.round.tournamentId, u.round.tournamentRound, u.round.name));
              }
            } else {
              end.emplace(SubmissionOutcome::Kept, whyNot(response));
              keptOn(response);
            }
          }
          if (!end && !retryWithNewCode)
            end.emplace(refused.empty() ? SubmissionOutcome::Sent : SubmissionOutcome::Refused, refused);
        }
        if (!end) end.emplace(SubmissionOutcome::Kept, "no usable code");
        finish(end->first, end->second);
      }
    }
    return platform::WebWorker::Delivery([this, result, done] {
      delivered(*result);
      if (done) done(*result);
    });
  });
}

}  // namespace online

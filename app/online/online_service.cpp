#include "app/online/online_service.h"

#include "app/online/cache.h"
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

OnlineService::OnlineService(std::unique_ptr<platform::WebClient> client, std::string baseUrl,
                             std::filesystem::path folder)
    : baseUrl_(std::move(baseUrl)),
      folder_(std::move(folder)),
      code_(std::make_shared<CodeBox>()),
      worker_(std::move(client)) {
  if (const auto bytes = readCacheFile(folder_ / kLastScoreFile)) {
    if (auto code = parseSubmissionCode(*bytes)) code_->code = std::move(*code);
  }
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
  worker_.post(channel, [base, cacheFile, request, done = std::move(done)](platform::WebClient& client) {
    auto result = std::make_shared<BoardResult>();
    result->request = request;
    result->url = base + boardPath(request);
    std::optional<std::string> text;
    result->status = fetchIntoCache(
        client, base, result->url, cacheFile, [](const std::string& body) { return parseBoard(body).wellFormed; },
        text, result->error);
    if (text) {
      result->haveBoard = true;
      result->board = parseBoard(*text);
    }
    return platform::WebWorker::Delivery([result, done] {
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
  worker_.post(kTournamentChannel, [base, cacheFile, done = std::move(done)](platform::WebClient& client) {
    auto result = std::make_shared<CurrentTournamentResult>();
    std::optional<std::string> text;
    result->status = fetchIntoCache(
        client, base, base + kCurrentTournamentPath, cacheFile,
        [](const std::string& body) { return parseCurrentTournament(body).has_value(); }, text, result->error);
    if (text) result->tournament = parseCurrentTournament(*text);
    return platform::WebWorker::Delivery([result, done] {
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
  worker_.post(kStandingsChannel, [base, cacheFile, tournamentId, done = std::move(done)](platform::WebClient& client) {
    auto result = std::make_shared<StandingsResult>();
    result->tournamentId = tournamentId;
    std::optional<std::string> text;
    result->status = fetchIntoCache(
        client, base, base + standingsPath(tournamentId), cacheFile,
        [](const std::string& body) { return parseStandings(body).wellFormed; }, text, result->error);
    if (text) {
      result->haveStandings = true;
      result->standings = parseStandings(*text);
    }
    return platform::WebWorker::Delivery([result, done] {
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
  worker_.post(kProbeChannel, [base, done = std::move(done)](platform::WebClient& client) {
    const bool reachable = client.probe(base);
    return platform::WebWorker::Delivery([reachable, done] {
      if (done) done(reachable);
    });
  });
}

void OnlineService::submitRound(const RoundSubmission& round, std::function<void(const SubmissionResult&)> done) {
  if (!internet_) {
    if (done) done(SubmissionResult{});
    return;
  }
  const std::string base = baseUrl_;
  const std::filesystem::path lastScore = folder_ / kLastScoreFile;
  auto codeBox = code_;
  worker_.post(kSubmissionChannel, [base, lastScore, codeBox, round, done = std::move(done)](platform::WebClient& client) {
    auto result = std::make_shared<SubmissionResult>();
    platform::logLine("B");
    result->reachable = client.probe(base);
    if (result->reachable) {
      platform::logLine("C");
      const std::string codePath = codeRequestPath(round);
      platform::WebResponse answer = client.get(base + codePath);
      result->sent.emplace_back(codePath, answer.status);
      if (answer.ok()) {
        if (auto code = parseSubmissionCode(answer.body)) {
          replaceCacheFile(lastScore, answer.body);
          std::lock_guard lock(codeBox->mutex);
          codeBox->code = *code;
          result->freshCode = true;
        }
      }
      {
        std::lock_guard lock(codeBox->mutex);
        result->code = codeBox->code;
      }
      for (const std::string& path : submissionPaths(round, result->code)) {
        if (path.rfind("/Tarnwick2/tournament.php", 0) == 0) platform::logLine("%s", (base + path).c_str());
        const platform::WebResponse response = client.get(base + path);
        result->sent.emplace_back(path, response.status);
      }
    }
    return platform::WebWorker::Delivery([result, done] {
      if (done) done(*result);
    });
  });
}

}  // namespace online

// scoreserver: the golf game's score server for a group of players.
//
//   scoreserver --db scores.sqlite [--host 127.0.0.1] [--port 8080]
//               [--max-connections N] [--max-per-host N] [--threads N] [--code-rate N]
//   scoreserver --db scores.sqlite --new-tournament COURSE [PAR] DIFFICULTY CLOSING
//
// Port 0 picks a free port; the port is printed as "listening on HOST:PORT". A tournament's par
// is the course's par in the game's catalogue; a PAR given must agree with it.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

#include <pthread.h>
#include <sys/resource.h>

#include "course/catalogue/catalogue.h"
#include "tools/scoreserver/score_server.h"
#include "tools/scoreserver/score_store.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: scoreserver --db FILE [--host HOST] [--port N]\n"
               "                   [--max-connections N] [--max-per-host N] [--threads N] [--code-rate N]\n"
               "       scoreserver --db FILE --new-tournament COURSE [PAR] DIFFICULTY CLOSING\n"
               "  DIFFICULTY is 1 Normal, 2 Expert or 3 Pro; CLOSING is a UTC date, 2026-12-31T18:00:00Z\n"
               "  or 2026-12-31; the par is the course's par in the game's catalogue (a PAR given must\n"
               "  agree with it); --code-rate N: submission codes one address may fetch a second (1)\n");
  return 2;
}

// Every open connection is a file descriptor: the soft limit (often 1024) is raised to the hard
// one so that the connection limit, not the descriptor limit, decides.
void raiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

std::string isoNow(std::time_t now) {
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::string db, host = "127.0.0.1";
  int port = 8080;
  bool newTournament = false;
  scoreserver::Tournament tournament;
  scoreserver::ServerLimits limits;
  std::optional<int> codeRate;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](int ahead = 1) -> const char* { return i + ahead < argc ? argv[i + ahead] : nullptr; };
    if (arg == "--db" && value()) {
      db = argv[++i];
    } else if (arg == "--host" && value()) {
      host = argv[++i];
    } else if (arg == "--port" && value()) {
      const auto p = scoreserver::wholeNumber(argv[++i], 0, 65535);
      if (!p) return usage();
      port = *p;
    } else if ((arg == "--max-connections" || arg == "--max-per-host" || arg == "--threads") && value()) {
      const auto n = scoreserver::wholeNumber(argv[++i], 1, arg == "--threads" ? 64 : 1000000);
      if (!n) return usage();
      (arg == "--threads" ? limits.threads : arg == "--max-connections" ? limits.maxConnections : limits.maxPerHost) =
          static_cast<unsigned>(*n);
    } else if (arg == "--code-rate" && value()) {
      codeRate = scoreserver::wholeNumber(argv[++i], 1, 1000000);
      if (!codeRate) return usage();
    } else if (arg == "--new-tournament") {
      // COURSE DIFFICULTY CLOSING, or COURSE PAR DIFFICULTY CLOSING as before: the values are the
      // words up to the next option.
      int given = 0;
      while (given < 4 && value(given + 1) && std::strncmp(argv[i + given + 1], "--", 2) != 0) ++given;
      if (given < 3) {
        std::fprintf(stderr, "scoreserver: --new-tournament takes COURSE [PAR] DIFFICULTY CLOSING\n");
        return usage();
      }
      const bool withPar = given == 4;
      const char* courseText = argv[i + 1];
      const char* diffText = argv[i + (withPar ? 3 : 2)];
      const char* closing = argv[i + (withPar ? 4 : 3)];
      const auto course = scoreserver::wholeNumber(courseText, 1, 99);
      if (!course) {
        std::fprintf(stderr, "scoreserver: the course \"%s\" is not a course number (1-34, 50 or 81)\n", courseText);
        return 2;
      }
      const auto diff = scoreserver::wholeNumber(diffText, 1, 3);
      if (!diff) {
        std::fprintf(stderr, "scoreserver: the difficulty \"%s\" is not one of 1 (Normal), 2 (Expert) or 3 (Pro)\n",
                     diffText);
        return 2;
      }
      const auto closes = scoreserver::parseIsoDate(closing);
      if (!closes) {
        std::fprintf(stderr,
                     "scoreserver: the closing date \"%s\" is not a UTC date in the form 2026-12-31T18:00:00Z or "
                     "2026-12-31 (00:00 UTC of that day)\n",
                     closing);
        return 2;
      }
      const std::optional<int> parGiven =
          withPar ? scoreserver::wholeNumber(argv[i + 2], 1, 255) : std::optional<int>(0);
      if (!parGiven) {
        std::fprintf(stderr, "scoreserver: the par \"%s\" is not a number\n", argv[i + 2]);
        return 2;
      }
      // The game starts no tournament round later than six hours before the closing moment.
      const std::time_t now = std::time(nullptr);
      if (*closes <= now) {
        std::fprintf(stderr,
                     "scoreserver: the closing date %s has passed (it is %s now): no round could be sent to the "
                     "tournament\n",
                     closing, isoNow(now).c_str());
        return 2;
      }
      if (*closes - now < 6 * 3600)
        std::fprintf(stderr,
                     "scoreserver: warning: the tournament closes less than six hours from now (%s): the game "
                     "starts no round that late\n",
                     isoNow(now).c_str());
      // The courses the game plays in a tournament, with their par from its catalogue.
      const int par = catalogue::coursePar(*course);
      if (par <= 0 || (*course > 34 && *course != 50 && *course != 81)) {
        std::fprintf(stderr, "scoreserver: the game plays no tournament on course %d (courses 1-34, 50 and 81)\n",
                     *course);
        return 2;
      }
      if (withPar && *parGiven != par) {
        std::fprintf(stderr, "scoreserver: course %d (%s) has par %d, not %d; leave the par out to take %d\n",
                     *course, catalogue::courseName(*course).c_str(), par, *parGiven, par);
        return 2;
      }
      tournament = {0, *course, par, *diff, closing};
      newTournament = true;
      i += withPar ? 4 : 3;
    } else {
      return usage();
    }
  }
  if (db.empty()) return usage();
  scoreserver::ScoreStore store(db);
  if (!store.ok()) {
    std::fprintf(stderr, "scoreserver: cannot open %s: %s\n", db.c_str(), store.error().c_str());
    return 1;
  }
  if (codeRate) {
    scoreserver::ScoreStore::CodeLimits codes;
    codes.perSecond = *codeRate;
    codes.burst = std::max<double>(codes.burst, *codeRate);
    store.setCodeLimits(codes);
  }
  if (!store.notice().empty()) std::fprintf(stderr, "scoreserver: %s: %s\n", db.c_str(), store.notice().c_str());
  if (newTournament) {
    const auto id = store.addTournament(tournament);
    if (!id) {
      std::fprintf(stderr, "scoreserver: the tournament was not stored\n");
      return 1;
    }
    std::printf("tournament %d: course %d, par %d, difficulty %d, closes %s\n", *id, tournament.course,
                tournament.par, tournament.difficulty, tournament.closing.c_str());
    return 0;
  }
  // SIGINT and SIGTERM are taken by a thread of their own, which stops the server.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  raiseFileLimit();
  scoreserver::ScoreServer server(store, limits);
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    if (signal != 0) server.stop();
  });
  const bool served = server.run(host, port, [&](int bound) {
    std::printf("listening on %s:%d\n", host.c_str(), bound);
    std::fflush(stdout);
  });
  if (stopper.joinable()) {
    pthread_kill(stopper.native_handle(), SIGTERM);  // wakes the thread when the server ended first
    stopper.join();
  }
  if (!served && server.port() < 0) {
    std::fprintf(stderr, "scoreserver: cannot listen on %s:%d\n", host.c_str(), port);
    return 1;
  }
  return server.failed() ? 1 : 0;  // an event loop met an error it could not go on from (logged)
}

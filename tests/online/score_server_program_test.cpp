// The scoreserver program as a group of players runs it: a tournament announced from the
// command line, a free port printed, answers over HTTP, and the data still there after a restart.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "platform/web/web_client.h"
#include "tests/support/test_support.h"

extern char** environ;

namespace {

// Runs the program with its standard output (or its error output) on a pipe, and, when `files`
// is given, with that open-file limit, soft and hard.
struct Program {
  explicit Program(std::vector<std::string> args, int stream = STDOUT_FILENO, rlim_t files = 0) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], stream);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    args.insert(args.begin(), TW_SCORESERVER_PROGRAM);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (files > 0) {
      pid = fork();
      if (pid == 0) {
        const rlimit limit{files, files};
        dup2(fds[1], stream);
        if (setrlimit(RLIMIT_NOFILE, &limit) == 0) execv(TW_SCORESERVER_PROGRAM, argv.data());
        _exit(127);
      }
    } else if (posix_spawn(&pid, TW_SCORESERVER_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) {
      pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    output = fdopen(fds[0], "r");
  }
  ~Program() {
    stop();
    if (output) fclose(output);
  }
  std::string line() {
    char buffer[512] = {0};
    if (!output || !fgets(buffer, sizeof buffer, output)) return {};
    return buffer;
  }
  int stop() {
    if (pid <= 0) return status;
    kill(pid, SIGTERM);
    return wait();
  }
  int wait() {
    if (pid <= 0) return status;
    int raw = 0;
    waitpid(pid, &raw, 0);
    pid = -1;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return status;
  }
  pid_t pid = -1;
  int status = -1;
  FILE* output = nullptr;
};

int portOf(const std::string& listening) {
  const auto colon = listening.rfind(':');
  return colon == std::string::npos ? -1 : std::atoi(listening.c_str() + colon + 1);
}

TEST(ScoreServerProgram, AnnouncesServesStopsAndKeepsItsData) {
  const auto db = (testsupport::freshDir("scoreserver-program") / "scores.sqlite").string();
  {
    Program announce({"--db", db, "--new-tournament", "5", "2", "2099-12-31T18:00:00Z"});
    EXPECT_EQ(announce.line(), "tournament 1: course 5, par 63, difficulty 2, closes 2099-12-31T18:00:00Z\n");
    EXPECT_EQ(announce.wait(), 0);
  }
  auto client = platform::makeCurlWebClient();
  std::string code;
  for (int run = 0; run < 2; ++run) {
    Program server({"--db", db, "--port", "0"});
    const std::string listening = server.line();
    ASSERT_EQ(listening.rfind("listening on 127.0.0.1:", 0), 0u) << listening;
    const std::string base = "http://127.0.0.1:" + std::to_string(portOf(listening));
    EXPECT_EQ(client->get(base + "/Tarnwick2/tournament/current.txt").body, "1\t5\t63\t2\t2099-12-31T18:00:00Z\n");
    if (run == 0) {
      code = client->get(base + "/Tarnwick2/hashexample.php?name=Jo&score=70&course=5").body.substr(0, 32);
      EXPECT_TRUE(client->get(base + "/Tarnwick2/newhighscore2.php?name=Jo&score=70&course=5&code=" + code +
                              "&diff=0&version=2.360000")
                      .ok());
    }
    const auto board = client->get(base + "/Tarnwick2/Highscores5.txt");
    EXPECT_TRUE(board.ok());
    EXPECT_EQ(board.body.rfind("70 Jo ", 0), 0u) << board.body;
    EXPECT_EQ(server.stop(), 0);
  }
}

// A tournament's par is its course's par in the game's catalogue: a par given on the command line
// must agree with it, and a course the game plays no tournament on is refused.
TEST(ScoreServerProgram, TournamentTakesItsParFromTheCatalogue) {
  const auto db = (testsupport::freshDir("scoreserver-par") / "scores.sqlite").string();
  const struct {
    std::vector<std::string> args;
    std::string printed;  // empty: refused
  } cases[] = {
      {{"5", "1", "2027-01-31T18:00:00Z"}, "tournament 1: course 5, par 63, difficulty 1, closes 2027-01-31T18:00:00Z\n"},
      {{"5", "63", "1", "2027-01-31T18:00:00Z"}, "tournament 2: course 5, par 63, difficulty 1, closes 2027-01-31T18:00:00Z\n"},
      {{"81", "3", "2027-01-31"}, "tournament 3: course 81, par 69, difficulty 3, closes 2027-01-31\n"},
      {{"5", "72", "1", "2027-01-31T18:00:00Z"}, ""},
      {{"1", "73", "2", "2027-01-31"}, ""},
      {{"35", "2", "2027-01-31"}, ""},  // in the catalogue, but no course files
      {{"98", "2", "2027-01-31"}, ""},
      {{"5", "63", "2027-01-31"}, ""},  // difficulty 63
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--db", db, "--new-tournament"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Program announce(args);
    EXPECT_EQ(announce.line(), c.printed) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(announce.wait(), c.printed.empty() ? 2 : 0) << c.args[0] << " " << c.args[1];
  }
  Program server({"--db", db, "--port", "0"});
  const std::string listening = server.line();
  auto client = platform::makeCurlWebClient();
  EXPECT_EQ(client->get("http://127.0.0.1:" + std::to_string(portOf(listening)) + "/Tarnwick2/tournament/current.txt").body,
            "3\t81\t69\t3\t2027-01-31\n");
}

// Started where the process may open only 256 files, with more slow clients than that holding
// connections: the connection limit follows the open-file limit, so a normal player takes the
// place of the client that has waited longest and is answered at once, not after the slow ones'
// deadline (5 s).
TEST(ScoreServerProgram, UnderALowOpenFileLimitNewcomersTakeTheLongestWaitingPlaces) {
  using namespace std::chrono_literals;
  const auto db = (testsupport::freshDir("scoreserver-files") / "scores.sqlite").string();
  Program server({"--db", db, "--port", "0"}, STDOUT_FILENO, 256);
  const int port = portOf(server.line());
  ASSERT_GT(port, 0);
  std::vector<int> slow;
  for (int i = 0; i < 400; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(fd);
      continue;
    }
    send(fd, "GET /Tar", 8, MSG_NOSIGNAL);
    slow.push_back(fd);
  }
  EXPECT_GT(slow.size(), 300u);
  std::this_thread::sleep_for(300ms);
  auto client = platform::makeCurlWebClient({4000ms, 4000ms, 64 * 1024});
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const auto board = client->get("http://127.0.0.1:" + std::to_string(port) + "/Tarnwick2/Highscores5.txt");
    EXPECT_TRUE(board.ok()) << board.error;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms) << "the player waited for the slow clients";
  }
  for (const int fd : slow) close(fd);
  EXPECT_EQ(server.stop(), 0);
}

TEST(ScoreServerProgram, RefusesBadArguments) {
  const auto db = (testsupport::freshDir("scoreserver-args") / "scores.sqlite").string();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--port", "0"}, {"--db", db, "--port", "70000"},
        {"--db", db, "--new-tournament", "0", "72", "2", "2099-12-31"},
        {"--db", db, "--new-tournament", "5", "72", "4", "2099-12-31"},
        {"--db", db, "--new-tournament", "5", "72", "2", "next week"}, {"--db", db, "--bogus"}}) {
    Program program(args);
    EXPECT_EQ(program.wait(), 2);
  }
}

// A tournament the command refuses says why, and one about to close is announced with a warning.
TEST(ScoreServerProgram, NewTournamentSaysWhyItIsRefused) {
  const auto db = (testsupport::freshDir("scoreserver-why") / "scores.sqlite").string();
  char soon[32];
  const std::time_t in3Hours = std::time(nullptr) + 3 * 3600;
  std::tm parts{};
  gmtime_r(&in3Hours, &parts);
  std::strftime(soon, sizeof soon, "%Y-%m-%dT%H:%M:%SZ", &parts);
  const struct {
    std::vector<std::string> args;
    const char* said;  // in the first line of the error output
    int status;
  } cases[] = {
      {{"9", "4", "2099-12-31"}, "the difficulty \"4\" is not one of 1 (Normal), 2 (Expert) or 3 (Pro)", 2},
      {{"9", "54", "4", "2099-12-31"}, "the difficulty \"4\" is not one of", 2},
      {{"9", "1", "tomorrow"}, "the closing date \"tomorrow\" is not a UTC date in the form 2026-12-31T18:00:00Z", 2},
      {{"9", "54", "1", "tomorrow"}, "the closing date \"tomorrow\" is not a UTC date", 2},
      {{"9", "1", "2020-01-31"}, "the closing date 2020-01-31 has passed", 2},
      {{"nine", "1", "2099-12-31"}, "the course \"nine\" is not a course number", 2},
      {{"9", "1"}, "--new-tournament takes COURSE [PAR] DIFFICULTY CLOSING", 2},
      {{"9", "1", soon}, "warning: the tournament closes less than six hours from now", 0},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--db", db, "--new-tournament"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Program announce(args, STDERR_FILENO);
    const std::string said = announce.line();
    EXPECT_NE(said.find(c.said), std::string::npos) << c.args.back() << ": " << said;
    EXPECT_EQ(said.rfind("usage:", 0), std::string::npos) << said;
    EXPECT_EQ(announce.wait(), c.status) << c.args.back();
  }
}

}  // namespace

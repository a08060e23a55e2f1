// The score server's HTTP side on 127.0.0.1 against unfriendly clients: clients that dribble
// their request a byte at a time, connections opened and left idle, and a burst of requests at
// once. The server runs with a short deadline so that the tests stay quick; the figures under
// real load come from tools/scoreserver/load.py, run by hand.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/web/web_client.h"
#include "tests/support/test_support.h"
#include "tools/scoreserver/http_request.h"
#include "tools/scoreserver/score_server.h"
#include "tools/scoreserver/score_store.h"

namespace {

using namespace std::chrono_literals;

int connectTo(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// A connection from a loopback address of its own (127.0.0.x), with a small receive buffer when
// asked (so that answers back up quickly when it does not read).
int connectFrom(const char* source, int port, int receiveBuffer = 0) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (receiveBuffer > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  inet_pton(AF_INET, source, &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int localPort(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

// The bytes the kernel still holds to send on the server's end of a connection (its send queue),
// or -1 when the kernel has no such socket any more.
long serverSideQueue(int serverPort, int clientPort) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the column names
  while (std::getline(table, line)) {
    unsigned local = 0, remote = 0, state = 0;
    unsigned long tx = 0, rx = 0;
    if (std::sscanf(line.c_str(), " %*d: %*8x:%4x %*8x:%4x %2x %8lx:%8lx", &local, &remote, &state, &tx, &rx) != 5)
      continue;
    if (static_cast<int>(local) == serverPort && static_cast<int>(remote) == clientPort) return static_cast<long>(tx);
  }
  return -1;
}

// Whether the server closed the connection (end of stream or reset) within `limit`.
bool closedWithin(int fd, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      char buffer[512];
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return true;
    }
  }
  return false;
}

// Everything the server sends until it closes the connection (or `limit` passes), and when it
// closed it.
struct Received {
  std::string text;
  bool closed = false;
  std::chrono::milliseconds after{0};
};

Received receiveAll(int fd, std::chrono::milliseconds limit) {
  Received r;
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + limit;
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    char buffer[2048];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      r.closed = true;
      break;
    }
    r.text.append(buffer, static_cast<size_t>(n));
  }
  r.after = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  return r;
}

int statusLines(const std::string& text) {
  int n = 0;
  for (size_t at = text.find("HTTP/1."); at != std::string::npos; at = text.find("HTTP/1.", at + 1)) ++n;
  return n;
}

struct Served {
  explicit Served(const char* name, scoreserver::ServerLimits limits)
      : dir(testsupport::freshDir(name)), store((dir / "scores.sqlite").string()), server(store, limits) {
    port = server.start("127.0.0.1", 0);
    base = "http://127.0.0.1:" + std::to_string(port);
  }
  std::filesystem::path dir;
  scoreserver::ScoreStore store;
  scoreserver::ScoreServer server;
  int port = -1;
  std::string base;
};

scoreserver::ServerLimits quickLimits() {
  scoreserver::ServerLimits limits;
  limits.requestDeadline = 600ms;
  limits.idle = 1000ms;
  return limits;
}

// Slow and idle clients hold sockets, never the server: a normal request is answered while they
// are there, and they are closed once their request's deadline has passed.
TEST(ScoreServerHttp, SlowAndIdleClientsNeitherStallOthersNorStay) {
  Served s("server-http-slow", quickLimits());
  ASSERT_GT(s.port, 0);
  std::vector<int> idle, slow;
  for (int i = 0; i < 100; ++i) idle.push_back(connectTo(s.port));
  for (int i = 0; i < 20; ++i) {
    slow.push_back(connectTo(s.port));
    ASSERT_EQ(send(slow.back(), "GET /Tar", 8, MSG_NOSIGNAL), 8);
  }
  std::atomic<bool> dribbling{true};
  std::thread dribbler([&] {
    while (dribbling) {
      for (const int fd : slow) send(fd, "n", 1, MSG_NOSIGNAL);
      std::this_thread::sleep_for(100ms);
    }
  });
  // More normal requests than the server has threads: none waits behind the others.
  auto client = platform::makeCurlWebClient({2000ms, 2000ms, 64 * 1024});
  for (int i = 0; i < 12; ++i) {
    const auto board = client->get(s.base + "/Tarnwick2/Highscores5.txt");
    EXPECT_TRUE(board.ok()) << board.error;
  }
  for (const int fd : slow) EXPECT_TRUE(closedWithin(fd, 3000ms)) << "a request dribbled past its deadline";
  for (const int fd : idle) EXPECT_TRUE(closedWithin(fd, 3000ms)) << "an idle connection";
  dribbling = false;
  dribbler.join();
  for (const int fd : slow) close(fd);
  for (const int fd : idle) close(fd);
}

// At the connection limit a newcomer takes the place of the connection that has waited longest
// for its request: slow clients holding every connection cannot keep a normal request waiting.
TEST(ScoreServerHttp, AtTheLimitANewcomerTakesTheLongestWaitingPlace) {
  scoreserver::ServerLimits limits = quickLimits();
  limits.maxConnections = 8;
  limits.requestDeadline = 4000ms;
  limits.idle = 4000ms;
  Served s("server-http-full", limits);
  std::vector<int> slow;
  for (int i = 0; i < 8; ++i) {
    slow.push_back(connectTo(s.port));
    ASSERT_EQ(send(slow.back(), "GET /Tar", 8, MSG_NOSIGNAL), 8);
    std::this_thread::sleep_for(20ms);
  }
  std::this_thread::sleep_for(200ms);
  auto client = platform::makeCurlWebClient({1000ms, 1000ms, 64 * 1024});
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(client->get(s.base + "/Tarnwick2/Highscores5.txt").ok());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
  EXPECT_TRUE(closedWithin(slow.front(), 500ms)) << "the longest waiting gave its place up";
  EXPECT_FALSE(closedWithin(slow.back(), 200ms)) << "the newest still waits";
  for (const int fd : slow) close(fd);
}

// A kept-alive connection serves several requests, then closes when nothing more comes.
TEST(ScoreServerHttp, KeepAliveServesRequestsThenClosesWhenIdle) {
  Served s("server-http-keepalive", quickLimits());
  const int fd = connectTo(s.port);
  ASSERT_GE(fd, 0);
  const std::string request = "GET /Tarnwick2/Highscores5.txt HTTP/1.1\r\nHost: x\r\n\r\n";
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    char buffer[1024];
    pollfd p{fd, POLLIN, 0};
    ASSERT_GT(poll(&p, 1, 2000), 0);
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)).rfind("HTTP/1.1 200", 0), 0u);
  }
  EXPECT_TRUE(closedWithin(fd, 3000ms));
  close(fd);
}

// A burst of connections at once, more than the threads and the old backlog of 5: all answered.
TEST(ScoreServerHttp, BurstOfConcurrentRequestsIsAllAnswered) {
  Served s("server-http-burst", quickLimits());
  constexpr int kClients = 200;
  std::vector<int> fds;
  for (int i = 0; i < kClients; ++i) fds.push_back(connectTo(s.port));
  const std::string request = "GET /Tarnwick2/Highscores5.txt HTTP/1.0\r\n\r\n";
  for (const int fd : fds) ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
  int answered = 0;
  for (const int fd : fds) {
    std::string got;
    char buffer[1024];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 3000) <= 0) break;
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    answered += got.rfind("HTTP/1.", 0) == 0 && got.find(" 200 ") != std::string::npos ? 1 : 0;
    close(fd);
  }
  EXPECT_EQ(answered, kClients);
}

// Connections past the limit per host are turned away; those within it are served.
TEST(ScoreServerHttp, ConnectionsPerHostAreLimited) {
  scoreserver::ServerLimits limits = quickLimits();
  limits.maxPerHost = 8;
  Served s("server-http-limit", limits);
  std::vector<int> held;
  for (int i = 0; i < 8; ++i) held.push_back(connectTo(s.port));
  const int extra = connectTo(s.port);
  EXPECT_TRUE(closedWithin(extra, 2000ms)) << "the ninth connection from one host";
  close(extra);
  for (const int fd : held) close(fd);
  auto client = platform::makeCurlWebClient({2000ms, 2000ms, 64 * 1024});
  std::this_thread::sleep_for(200ms);  // the closed ones leave the count
  EXPECT_TRUE(client->get(s.base + "/Tarnwick2/Highscores5.txt").ok());
}

// One GET from a loopback address of its own, on a connection of its own: the answer's status
// line and body.
std::string getFrom(const char* source, int port, const std::string& target) {
  const int fd = connectFrom(source, port);
  if (fd < 0) return "cannot connect";
  const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  const Received r = receiveAll(fd, 2000ms);
  close(fd);
  const size_t body = r.text.find("\r\n\r\n");
  return r.text.substr(0, r.text.find("\r\n")) + " " + (body == std::string::npos ? "" : r.text.substr(body + 4));
}

// Codes a stranger fetches for a name from one address, never used, keep its player from their
// own code only at that address: the player's request from another address is answered.
TEST(ScoreServerHttp, CodesHeldForANameByOneAddressNeverRefuseAnother) {
  Served s("server-http-code-bounds", quickLimits());
  ASSERT_GT(s.port, 0);
  const std::string ask = "/Tarnwick2/hashexample.php?name=Victim&score=70&course=5";
  for (int i = 0; i < 10; ++i) EXPECT_EQ(getFrom("127.0.0.2", s.port, ask).substr(0, 15), "HTTP/1.1 200 OK") << i;
  EXPECT_EQ(getFrom("127.0.0.2", s.port, ask),
            "HTTP/1.1 429 Too Many Requests too many codes: 10 codes for this name from this address not used by a "
            "round yet; send it again later\n");
  const std::string own = getFrom("127.0.0.3", s.port, ask);
  EXPECT_EQ(own.substr(0, 15), "HTTP/1.1 200 OK") << own;
  EXPECT_EQ(own.size(), std::string("HTTP/1.1 200 OK ").size() + 33) << own;
}

// Another program holding the database's write lock for seconds (sqlite3 during a repair) holds
// no board up: boards are answered at once throughout, and a script that cannot write in time is
// answered 503, which the game takes as "send it again later" (it keeps the round).
TEST(ScoreServerHttp, BoardsAreAnsweredWhileAnotherProgramHoldsTheDatabase) {
  scoreserver::ServerLimits limits;
  limits.writeWait = 2500ms;
  Served s("server-http-busy", limits);
  auto client = platform::makeCurlWebClient({5000ms, 5000ms, 64 * 1024});
  const auto code = client->get(s.base + "/Tarnwick2/hashexample.php?name=Jo&score=70&course=5");
  ASSERT_TRUE(code.ok());
  ASSERT_TRUE(client->get(s.base + "/Tarnwick2/newhighscore2.php?name=Jo&score=70&course=5&code=" +
                          code.body.substr(0, 32) + "&diff=0&version=1.0")
                  .ok());

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((s.dir / "scores.sqlite").string().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto locked = std::chrono::steady_clock::now();

  std::atomic<int> codeStatus{0};
  std::thread player([&] {
    auto own = platform::makeCurlWebClient({8000ms, 8000ms, 64 * 1024});
    codeStatus = own->get(s.base + "/Tarnwick2/hashexample.php?name=Al&score=71&course=5").status;
  });
  // Boards all the while the script waits for the lock: none waits behind it.
  std::chrono::milliseconds slowest{0};
  while (std::chrono::steady_clock::now() - locked < 2000ms) {
    const auto start = std::chrono::steady_clock::now();
    const auto board = client->get(s.base + "/Tarnwick2/Highscores5.txt");
    slowest = std::max(slowest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - start));
    EXPECT_TRUE(board.ok()) << board.error;
    EXPECT_NE(board.body.find("70 Jo "), std::string::npos) << board.body;
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_LT(slowest, 1500ms) << "a board waited behind the script";
  player.join();
  EXPECT_EQ(codeStatus, 503) << "the script could not write in time";
  EXPECT_LT(std::chrono::steady_clock::now() - locked, 4500ms);
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(client->get(s.base + "/Tarnwick2/hashexample.php?name=Al&score=71&course=5").ok());
}

// Connections from two addresses that each send 300 board requests in one go and never read
// do not cut a normal client off: its connection is not taken for idle while its request waits
// behind the flood, and each flooding connection gets its turn, not the loop.
TEST(ScoreServerHttp, APipelinedFloodCutsNoNormalClientOff) {
  scoreserver::ServerLimits limits;
  limits.requestDeadline = 1500ms;
  limits.idle = 200ms;
  Served s("server-http-flood", limits);
  std::string burst;
  for (int i = 0; i < 300; ++i) burst += "GET /Tarnwick2/Highscores5.txt HTTP/1.1\r\nHost: x\r\n\r\n";
  std::atomic<bool> flooding{true};
  std::thread flood([&] {
    std::deque<int> open;
    for (int i = 0; flooding; ++i) {
      const int fd = connectFrom(i % 2 == 0 ? "127.0.0.2" : "127.0.0.3", s.port);
      if (fd < 0) continue;
      fcntl(fd, F_SETFL, O_NONBLOCK);
      send(fd, burst.data(), burst.size(), MSG_NOSIGNAL);
      open.push_back(fd);
      if (open.size() > 500) {
        close(open.front());
        open.pop_front();
      }
      if (i % 50 == 49) std::this_thread::sleep_for(10ms);
    }
    for (const int fd : open) close(fd);
  });
  std::this_thread::sleep_for(300ms);
  auto client = platform::makeCurlWebClient({10000ms, 10000ms, 64 * 1024});
  std::vector<long long> took;
  int failed = 0;
  for (int i = 0; i < 40; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const auto board = client->get(s.base + "/Tarnwick2/Highscores5.txt");
    took.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                       .count());
    if (!board.ok() || board.body != "/empty\n") {
      ++failed;
      ADD_FAILURE() << "request " << i << ": " << board.status << " " << board.error << " [" << board.body << "]";
    }
    std::this_thread::sleep_for(50ms);
  }
  flooding = false;
  flood.join();
  EXPECT_EQ(failed, 0);
  std::sort(took.begin(), took.end());
  std::printf("normal client beside the flood: p50 %lld ms, max %lld ms\n", took[took.size() / 2], took.back());
}

// A client that sends requests and never reads their answers: once it is closed at its deadline,
// the server's end is gone from the kernel at once, not kept with its unsent answers.
TEST(ScoreServerHttp, AClientThatNeverReadsLeavesNothingQueuedOnceClosed) {
  Served s("server-http-unread", quickLimits());
  for (int i = 0; i < 20; ++i) {  // a full board: a long answer
    const std::string name = "Player_" + std::to_string(i);
    const auto code = s.store.issueCode(name, 60 + i, 5);
    ASSERT_TRUE(code);
    scoreserver::RoundRecord round;
    round.name = name, round.score = 60 + i, round.course = 5, round.code = *code, round.version = "1.0";
    ASSERT_EQ(s.store.recordRound(round), "");
  }
  const int fd = connectFrom("127.0.0.1", s.port, 4096);
  ASSERT_GE(fd, 0);
  // Requests the server reads whole at once, whose answers it cannot send: they back up, unread.
  std::string many;
  for (int i = 0; i < 300; ++i) many += "GET /Tarnwick2/Highscores5.txt HTTP/1.1\r\nHost: x\r\n\r\n";
  ASSERT_EQ(send(fd, many.data(), many.size(), MSG_NOSIGNAL), static_cast<ssize_t>(many.size()));
  std::this_thread::sleep_for(200ms);
  const int client = localPort(fd);
  EXPECT_GT(serverSideQueue(s.port, client), 0) << "the answers did not back up";
  long queued = -1;
  const auto end = std::chrono::steady_clock::now() + 4000ms;
  while (std::chrono::steady_clock::now() < end && (queued = serverSideQueue(s.port, client)) >= 0)
    std::this_thread::sleep_for(50ms);
  EXPECT_EQ(queued, -1) << "the server's end still holds " << queued << " bytes";
  close(fd);
}

}  // namespace

namespace {

using scoreserver::http::HeadResult;

// The request head is read one way or refused: the status and reason of each refusal, the fields
// of what is taken.
TEST(HttpRequest, HeadsAreReadStrictly) {
  const struct {
    std::string text;
    HeadResult::Kind kind;
    int status;
    const char* why;
  } cases[] = {
      {"GET /a HTTP/1.1\r\nHost: x\r\n\r\n", HeadResult::kComplete, 0, ""},
      {"\r\nGET /a HTTP/1.0\n\n", HeadResult::kComplete, 0, ""},
      {"GET /a HTTP/1.1\r\nHost: x\r\n", HeadResult::kIncomplete, 0, ""},
      {"GET /Tarn", HeadResult::kIncomplete, 0, ""},
      {"HELLO\r\n\r\n", HeadResult::kBad, 400, "malformed request line"},
      {"\x01\x02\x03\r\n\r\n", HeadResult::kBad, 400, "malformed request line"},
      {"\x16\x03\x01\x02", HeadResult::kBad, 400, "control byte in the request head"},
      {"GET\r\n\r\n", HeadResult::kBad, 400, "malformed request line"},
      {"GET  /a HTTP/1.1\r\n", HeadResult::kBad, 400, "malformed request line"},
      {"GET /a HTTP/1.1 x\r\n", HeadResult::kBad, 400, "malformed request line"},
      {"G(T /a HTTP/1.1\r\n", HeadResult::kBad, 400, "malformed method"},
      {"GET a HTTP/1.1\r\n", HeadResult::kBad, 400, "malformed target"},
      {"GET http://x/a HTTP/1.1\r\n", HeadResult::kBad, 400, "malformed target"},
      {"GET /a\x80 HTTP/1.1\r\n", HeadResult::kBad, 400, "malformed target"},
      {"GET /a HTTP/2.0\r\n", HeadResult::kBad, 505, "HTTP version not supported"},
      {"GET /a HTTP/1.1x\r\n", HeadResult::kBad, 400, "malformed version"},
      {"GET /a HTTP/1.1\r\n\r\n", HeadResult::kBad, 400, "no Host"},
      {"GET /a HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n", HeadResult::kBad, 400, "Host given twice"},
      {"GET /a HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\ncontent-length: 5\r\n\r\n", HeadResult::kBad, 400,
       "Content-Length given twice"},
      {"GET /a HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nContent-Length: 0\r\n\r\n", HeadResult::kBad, 400,
       "Content-Length given twice"},
      {"GET /a HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n", HeadResult::kBad, 400, "malformed Content-Length"},
      {"GET /a HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999999999999999\r\n\r\n", HeadResult::kBad, 400,
       "malformed Content-Length"},
      {"GET /a HTTP/1.1\r\nHost: x\r\nContent-Length: +5\r\n\r\n", HeadResult::kBad, 400, "malformed Content-Length"},
      {"GET /a HTTP/1.1\r\nHost: x\r\nContent-Length:\r\n\r\n", HeadResult::kBad, 400, "malformed Content-Length"},
      {"GET /a HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n", HeadResult::kBad,
       400, "Content-Length with Transfer-Encoding"},
      {"GET /a HTTP/1.1\r\nHost: x\r\nX: a\r\n b\r\n\r\n", HeadResult::kBad, 400, "folded header field"},
      {"GET /a HTTP/1.1\r\nHost: x\r\nX : a\r\n\r\n", HeadResult::kBad, 400, "malformed header field"},
      {"GET /a HTTP/1.1\r\nHost: x\r\nNo colon\r\n\r\n", HeadResult::kBad, 400, "malformed header field"},
      {std::string("GET /a HTTP/1.1\r\nHost: x\0\r\n\r\n", 27), HeadResult::kBad, 400, "control byte in a header field"},
      {"GET /a HTTP/1.1\r\nHost: x\ry\r\n\r\n", HeadResult::kBad, 400, "control byte in a header field"},
      {"GET /a HTTP/1.1\r", HeadResult::kIncomplete, 0, ""},  // its line feed may be on the way
      {"GET /a HTTP/1.1\rHost: x\r\r", HeadResult::kBad, 400, "control byte in the request head"},
      {"\rGET /a HTTP/1.1\r\n", HeadResult::kBad, 400, "malformed method"},
      {"GET /a HTTP/1.1\r\nX: " + std::string(scoreserver::http::kMaxHead, 'a'), HeadResult::kBad, 431,
       "request head too large"},
  };
  for (const auto& c : cases) {
    const HeadResult r = scoreserver::http::parseHead(c.text);
    EXPECT_EQ(r.kind, c.kind) << c.text.substr(0, 80);
    if (c.kind == HeadResult::kBad) {
      EXPECT_EQ(r.status, c.status) << c.text.substr(0, 80);
      EXPECT_EQ(r.why, c.why) << c.text.substr(0, 80);
    }
  }
  const std::string pipelined = "GET /a?b=1 HTTP/1.1\r\nHost: x\r\nConnection: Keep-Alive, Close\r\n\r\nGET /next";
  const HeadResult r = scoreserver::http::parseHead(pipelined);
  ASSERT_EQ(r.kind, HeadResult::kComplete);
  EXPECT_EQ(r.length, pipelined.find("GET /next"));
  EXPECT_EQ(r.head.method, "GET");
  EXPECT_EQ(r.head.target, "/a?b=1");
  EXPECT_FALSE(r.head.keepAlive);
  EXPECT_FALSE(r.head.bodyAnnounced);
  const auto old = scoreserver::http::parseHead("HEAD / HTTP/1.0\r\n\r\n");
  EXPECT_FALSE(old.head.keepAlive);
  EXPECT_EQ(old.head.minorVersion, 0);
  for (const char* body : {"Content-Length: 1", "Transfer-Encoding: chunked", "transfer-encoding: gzip"}) {
    const auto withBody = scoreserver::http::parseHead(std::string("POST / HTTP/1.1\r\nHost: x\r\n") + body + "\r\n\r\n");
    EXPECT_TRUE(withBody.head.bodyAnnounced) << body;
  }
  EXPECT_FALSE(scoreserver::http::parseHead("GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 000\r\n\r\n").head.bodyAnnounced);
}

TEST(HttpRequest, PathsAreTakenAsSentAndQueriesDecoded) {
  using scoreserver::http::parseQuery;
  EXPECT_EQ(scoreserver::http::pathOf("/Tarnwick2/Highscores5.txt%00.php?x=1"), "/Tarnwick2/Highscores5.txt%00.php");
  EXPECT_EQ(scoreserver::http::queryOf("/a?x=1?y"), "x=1?y");
  EXPECT_EQ(scoreserver::http::queryOf("/a"), "");
  const auto q = parseQuery("name=Zo%C3%ABe+X&&score=70&flag&video=ab%00cd&name=Two");
  EXPECT_FALSE(q.bad);
  const std::multimap<std::string, std::string> expected = {
      {"name", "Zo\xc3\xab" "e X"}, {"score", "70"}, {"flag", ""}, {"video", std::string("ab\0cd", 5)}, {"name", "Two"}};
  EXPECT_EQ(q.values, expected);
  for (const char* broken : {"name=a%zz", "name=a%4", "name=%", "na%g1me=a"}) EXPECT_TRUE(parseQuery(broken).bad) << broken;
  EXPECT_EQ(*parseQuery("score=7&name=a%zz").bad, "name");
}

// Requests the server cannot read one way are answered 400 once (a single status line), before
// anything is looked up; a path is matched as sent.
TEST(ScoreServerHttp, MalformedRequestsAreAnsweredOnce) {
  Served s("server-http-malformed", quickLimits());
  const struct {
    std::string request;
    const char* status;
  } cases[] = {
      {"HELLO\r\n\r\n", "HTTP/1.1 400 "},
      {"\x01\x02\x03garbage\r\n\r\n", "HTTP/1.1 400 "},
      {"GET\r\n\r\n", "HTTP/1.1 400 "},
      {"GET /Tarnwick2/Highscores5.txt HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nContent-Length: 5\r\n\r\n",
       "HTTP/1.1 400 "},
      {"GET /Tarnwick2/Highscores5.txt HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n", "HTTP/1.1 400 "},
      {"GET /Tarnwick2/Highscores5.txt HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999999999999999\r\n\r\n",
       "HTTP/1.1 400 "},
      {"GET /Tarnwick2/Highscores5.txt%00.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 404 "},
      {"GET /Tarnwick2/Highscores5%2etxt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 404 "},
      {"GET /Tarnwick2/hashexample.php?name=Jo&score=70&course=5&name=Al HTTP/1.0\r\n\r\n", "HTTP/1.1 400 "},
      {"GET /Tarnwick2/hashexample.php?name=J%00o&score=70&course=5 HTTP/1.0\r\n\r\n", "HTTP/1.1 400 "},
      {"GET /Tarnwick2/hashexample.php?name=J%zzo&score=70&course=5 HTTP/1.0\r\n\r\n", "HTTP/1.1 400 "},
      {"DELETE /Tarnwick2/Highscores5.txt HTTP/1.0\r\n\r\n", "HTTP/1.1 405 "},
      {"GET /Tarnwick2/Highscores5.txt HTTP/1.1\rHost: x\r\r", "HTTP/1.1 400 "},  // lines ended by a bare CR
      {"GET /Tarnwick2/Highscores5.txt HTTP/1.0\r\n\r\n", "HTTP/1.1 200 "},
  };
  for (const auto& c : cases) {
    const int fd = connectTo(s.port);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(send(fd, c.request.data(), c.request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.request.size()));
    const Received r = receiveAll(fd, 2000ms);
    EXPECT_TRUE(r.closed) << c.request;
    EXPECT_EQ(r.text.rfind(c.status, 0), 0u) << c.request << "\n" << r.text;
    EXPECT_EQ(statusLines(r.text), 1) << c.request << "\n" << r.text;
    close(fd);
  }
  EXPECT_EQ(s.store.count("codes"), 0);
}

// A request that announces a body (none is taken) is answered at once, without waiting for the
// body, and its connection closed; the deadline covers the whole request, so a head that comes
// too slowly is closed all the same, body or not.
TEST(ScoreServerHttp, RequestsWithABodyAreAnsweredWithoutWaitingForIt) {
  Served s("server-http-bodies", quickLimits());
  const std::string heads[] = {
      "GET /Tarnwick2/Highscores5.txt HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n",
      "POST /Tarnwick2/hashexample.php HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n",
      "GET /Tarnwick2/Highscores5.txt HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
      "HEAD /Tarnwick2/Highscores5.txt HTTP/1.1\r\nHost: x\r\nContent-Length: 7\r\nExpect: 100-continue\r\n\r\n",
  };
  std::vector<int> fds;
  for (int i = 0; i < 40; ++i) {
    const std::string& head = heads[static_cast<size_t>(i) % std::size(heads)];
    fds.push_back(connectTo(s.port));
    ASSERT_EQ(send(fds.back(), head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
    send(fds.back(), "a", 1, MSG_NOSIGNAL);  // the body's first byte, and no more
  }
  for (size_t i = 0; i < fds.size(); ++i) {
    const Received r = receiveAll(fds[i], 2000ms);
    EXPECT_TRUE(r.closed);
    EXPECT_LT(r.after, 300ms) << "answered without waiting for the body or the deadline";
    EXPECT_EQ(r.text.rfind(i % std::size(heads) == 1 ? "HTTP/1.1 405 " : "HTTP/1.1 400 ", 0), 0u) << r.text;
    close(fds[i]);
  }
  // The head of a request with a body dribbled in: closed at the deadline (600 ms here).
  const int slow = connectTo(s.port);
  const auto start = std::chrono::steady_clock::now();
  std::atomic<bool> going{true};
  std::thread dribbler([&] {
    const std::string head = "GET /Tarnwick2/Highscores5.txt HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n";
    for (size_t i = 0; i < head.size() && going; ++i) {
      if (send(slow, head.data() + i, 1, MSG_NOSIGNAL) != 1) break;
      std::this_thread::sleep_for(50ms);
    }
  });
  EXPECT_TRUE(closedWithin(slow, 3000ms));
  const auto open = std::chrono::steady_clock::now() - start;
  EXPECT_GE(open, 550ms);
  EXPECT_LT(open, 1000ms);
  going = false;
  dribbler.join();
  close(slow);
}

}  // namespace

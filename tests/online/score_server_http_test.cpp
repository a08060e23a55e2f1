// The score server's HTTP side on 127.0.0.1 against unfriendly clients: clients that dribble
// their request a byte at a time, connections opened and left idle, and a burst of requests at
// once. The server runs with a short deadline so that the tests stay quick; the figures under
// real load come from tools/scoreserver/load.py, run by hand.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/web/web_client.h"
#include "tests/support/test_support.h"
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
  limits.idleSeconds = 1;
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

}  // namespace

// The score server's HTTP side: every path the golf game asks for, answered from a ScoreStore.
//
//   /Tarnwick2/hashexample.php?name=&score=&course=           -> a submission code line
//   /Tarnwick2/newhighscore.php?name=&score=&course=&code=&diff=&macos=&speed=&video=&version=
//   /Tarnwick2/newhighscore2.php?name=&score=&course=&code=&diff=&version=
//   /Tarnwick2/hardholes.php?course=&pars=p-p-...&scores=s-s-...
//   /Tarnwick2/hardholes2.php?course=&scores1=&pars1=...&scores18=&pars18=
//   /Tarnwick2/tournament.php?name=&score=&id=&round=
//   /Tarnwick2/Highscores<c>.txt, Highscores1-<c>.txt, Highscores2-<c>.txt   all-time boards
//   /Tarnwick2/recent/<board>, /Tarnwick2/recent<N>/<board>                 this month, N months ago
//   /Tarnwick2/tournament/current.txt, /Tarnwick2/tournament/tournament<id>.txt
//
// Scripts answer "OK" or status 400 with the reason; unknown paths 404.
//
// HTTP is served by libmicrohttpd on an epoll loop: a slow or idle client holds a socket, never a
// thread. Every request must arrive whole within a deadline counted from the connection's start
// (or from its previous answer); a connection kept open between requests is closed after a short
// idle time; the listen backlog takes bursts; connections are limited in all and per host.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "tools/scoreserver/score_store.h"

struct MHD_Daemon;

namespace scoreserver {

struct Answer {
  int status = 404;
  std::string body;
};

// Answers one GET: the path and its query's decoded values (first value of each key).
Answer answer(ScoreStore& store, const std::string& path, const std::multimap<std::string, std::string>& query);

struct ServerLimits {
  unsigned threads = 4;                          // event loops
  unsigned maxConnections = 4096;                // open at once, all hosts
  unsigned maxPerHost = 2048;                    // open at once from one address
  std::chrono::milliseconds requestDeadline{5000};  // a whole request, from connect or the last answer
  unsigned idleSeconds = 2;                      // a kept-alive connection with nothing under way
  int backlog = 1024;                            // connections waiting to be accepted
};

class ScoreServer {
 public:
  explicit ScoreServer(ScoreStore& store, ServerLimits limits = {});
  ~ScoreServer();  // stops

  // Binds to host:port (port 0: any free port) and serves on threads of its own. Returns the
  // port, or -1 when binding failed. Returns once the server accepts connections.
  int start(const std::string& host, int port);
  // Serves until stop(); returns false when binding failed.
  bool run(const std::string& host, int port, const std::function<void(int)>& onListening);
  void stop();  // safe from any thread
  int port() const { return port_; }

  struct Connection;  // one open connection and its deadline

 private:
  void watchDeadlines();

  ScoreStore& store_;
  ServerLimits limits_;
  MHD_Daemon* daemon_ = nullptr;
  int port_ = -1;

  std::mutex stopping_lock_;  // one stop() at a time
  std::mutex mutex_;  // guards everything below
  std::condition_variable wake_;
  bool stopping_ = false;
  std::map<Connection*, int> open_;  // connection -> socket
  std::thread watcher_;

 public:
  // For the HTTP callbacks.
  void opened(Connection* c, int socket);
  void closed(Connection* c);
  void arm(Connection* c, bool waiting);  // waiting: a request is expected, its deadline runs
  ScoreStore& store() { return store_; }
};

}  // namespace scoreserver

// The score server's HTTP side: every path the golf game asks for, answered from a ScoreStore.
//
//   /Tarnwick2/hashexample.php?name=&score=&course=[&roundkey=]  -> a submission code line
//   /Tarnwick2/newhighscore.php?name=&score=&course=&code=&diff=&macos=&speed=&video=&version=
//   /Tarnwick2/newhighscore2.php?name=&score=&course=&code=&diff=&version=
//   /Tarnwick2/hardholes.php?course=&pars=p-p-...&scores=s-s-...
//   /Tarnwick2/hardholes2.php?course=&scores1=&pars1=...&scores18=&pars18=
//   /Tarnwick2/tournament.php?name=&score=&id=&round=
//   /Tarnwick2/Highscores<c>.txt, Highscores1-<c>.txt, Highscores2-<c>.txt   all-time boards
//   /Tarnwick2/recent/<board>, /Tarnwick2/recent<N>/<board>                 this month, N months ago
//   /Tarnwick2/tournament/current.txt, /Tarnwick2/tournament/tournament<id>.txt
//
// Scripts answer "OK" or status 400 with the reason; unknown paths 404; 500 when the database
// failed, 503 when it stayed locked, 429 when a client asks for more submission codes than
// players need.
//
// HTTP/1.1 is served on epoll event loops: a slow or idle client holds a socket, never a thread.
// A whole request must arrive, and its answer leave, within a deadline counted from the
// connection's start (or from its previous answer); a request that announces a body is answered
// at once, never waiting for the body (no path takes one); a connection kept open between
// requests is closed after a short idle time; connections are limited in all and per host, and at
// the limit a newcomer takes the place of the connection that has waited longest for its request.
// The clocks count only the client's time, never the server's own backlog, and a connection's
// pipeline is served a few requests per turn, so that a flood on some connections cannot starve
// the others. Boards are read on connections of their own to the database (never waiting for a
// write); the scripts, which write, run on a thread of their own with a bounded wait for the
// database, so that a database held busy by another program stalls no event loop.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/scoreserver/score_store.h"

namespace scoreserver {

struct Answer {
  int status = 404;
  std::string body;
  std::string cause;  // a 500's cause, for the log (never sent)
};

// Answers one GET: the path as sent and its query's decoded values. A field given twice, or
// holding a NUL byte, is refused.
// `address` is the client's (empty: unknown), by which submission codes are bounded.
Answer answer(ScoreStore& store, const std::string& path, const std::multimap<std::string, std::string>& query,
              const std::string& address = {});

// Where the server's log lines go (standard error unless set; an empty function restores that).
// The log says why a code was refused; the answer does not.
void setLogSink(std::function<void(const std::string&)> sink);

struct ServerLimits {
  unsigned threads = 4;                          // event loops
  unsigned maxConnections = 4096;                // open at once, all hosts (and within the open-file limit)
  unsigned maxPerHost = 2048;                    // open at once from one address
  std::chrono::milliseconds requestDeadline{5000};  // a whole request and its answer, from connect or the last answer
  std::chrono::milliseconds idle{2000};          // a connection with no byte of a request under way
  int backlog = 4096;                            // connections waiting to be accepted (the kernel caps it at somaxconn)
  // How long a script waits for the database (held busy by another program) before it answers
  // 503, which the game takes as "send it again later".
  std::chrono::milliseconds writeWait{2000};
};

// Connections the open-file limit leaves room for: `limit` descriptors, less those already open
// and a reserve for the database files and the server's own.
unsigned connectionRoom(unsigned long long limit, unsigned long long openNow, unsigned threads);

class ScoreServer {
 public:
  explicit ScoreServer(ScoreStore& store, ServerLimits limits = {});
  ~ScoreServer();  // stops
  ScoreServer(const ScoreServer&) = delete;
  ScoreServer& operator=(const ScoreServer&) = delete;

  // Binds to host:port (port 0: any free port) and serves on threads of its own. Returns the
  // port, or -1 when binding failed. Returns once the server accepts connections.
  int start(const std::string& host, int port);
  // Serves until stop(); returns false when binding failed.
  bool run(const std::string& host, int port, const std::function<void(int)>& onListening);
  void stop();  // safe from any thread
  int port() const { return port_; }
  // The connection limit in force: the one asked for, lowered to fit the open-file limit.
  unsigned maxConnections() const { return limits_.maxConnections; }
  // Whether an event loop met an error it could not go on from (the server stopped; logged).
  bool failed() const { return failed_; }

  struct Connection;  // one open connection, its buffers and deadlines

 private:
  struct WriteJob;
  void serve(unsigned index);  // one event loop
  void writeLoop();            // runs the scripts, one after another
  void fail(const std::string& why);  // logs, then stops the server
  void watchDeadlines();  // closes connections past their deadline
  void acceptAll();
  bool full() const;  // under the lock
  bool mayAccept() const;  // under the lock
  Connection* longestWaiting() const;
  void armListening();
  void expire(Connection* c);
  void park(Connection* c);
  void unpark(Connection* c);
  long share() const;  // the unread answers each connection may hold
  void handle(Connection* c, unsigned events);
  bool process(Connection* c);  // answers what has arrived; false when the connection is done
  Answer readAnswer(const std::string& target, const std::string& path,
                    const std::multimap<std::string, std::string>& query);
  bool rearm(Connection* c, bool writing);  // false when epoll refused (the connection must close)
  void close(Connection* c, bool fault = false);

  ScoreStore& store_;
  ServerLimits limits_;
  int port_ = -1;
  int listen_ = -1;
  int epoll_ = -1;
  int wakeup_ = -1;  // an eventfd that wakes every loop to stop
  std::vector<std::unique_ptr<ScoreStore>> readers_;  // one per event loop (empty: reads use store_)
  std::atomic<bool> failed_{false};

  std::mutex stopping_lock_;  // one stop() at a time
  std::mutex mutex_;          // guards everything below
  std::condition_variable wake_;
  bool stopping_ = false;
  bool listening_ = false;  // the listening socket is armed (false while at the connection limit)
  std::set<Connection*> open_;
  std::atomic<size_t> openCount_{0};  // open_.size(), for the loops
  std::list<Connection*> parked_;     // waiting for their clients to read, the longest first
  size_t parkedLooked_ = 0;           // where the watcher looks at parked_ next
  size_t expiring_ = 0;  // connections in open_ shut down and not yet closed
  std::map<std::string, unsigned> perHost_;
  std::vector<std::thread> loops_;
  std::thread watcher_;

  // Held around each epoll_ctl on a connection and around its close, by descriptor: a
  // connection armed by one thread may be closed by the loop that takes its event, never while the
  // arming call is still under way.
  std::array<std::mutex, 64> armLocks_;
  std::mutex& armLock(int fd) { return armLocks_[static_cast<size_t>(fd) % armLocks_.size()]; }

  std::mutex turnsLock_;            // guards turns_
  std::deque<Connection*> turns_;  // connections whose turn ended with requests left

  std::mutex writeLock_;  // guards writes_ and writerStopping_
  std::condition_variable writeWake_;
  std::deque<std::unique_ptr<WriteJob>> writes_;
  bool writerStopping_ = false;
  std::thread writer_;
};

}  // namespace scoreserver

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
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "tools/scoreserver/score_store.h"

namespace httplib {
class Server;
}

namespace scoreserver {

struct Answer {
  int status = 404;
  std::string body;
};

// Answers one GET: the path and its query's decoded values (first value of each key).
Answer answer(ScoreStore& store, const std::string& path, const std::multimap<std::string, std::string>& query);

class ScoreServer {
 public:
  explicit ScoreServer(ScoreStore& store);
  ~ScoreServer();  // stops

  // Binds to host:port (port 0: any free port) and serves on a thread of its own. Returns the
  // port, or -1 when binding failed. Returns once the server accepts connections.
  int start(const std::string& host, int port);
  // Serves on the calling thread until stop(); returns false when binding failed.
  bool run(const std::string& host, int port, const std::function<void(int)>& onListening);
  void stop();
  int port() const { return port_; }

 private:
  void configure();
  ScoreStore& store_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = -1;
};

}  // namespace scoreserver

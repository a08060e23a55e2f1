// A score server of an older version, as far as names go, for the tests that send rounds to it:
// it refuses a name of more than 32 bytes and answers everything else from its store.
#pragma once

#include <httplib.h>

#include <chrono>
#include <thread>

#include "tools/scoreserver/score_server.h"
#include "tools/scoreserver/score_store.h"

// It refuses a name of more than 32 bytes (a 400 whose reason starts "name:", before any board
// takes the round) and answers everything else as the score server of today does, from its store.
struct OlderServer {
  explicit OlderServer(scoreserver::ScoreStore& store) {
    http.Get(".*", [&store](const httplib::Request& req, httplib::Response& res) {
      const auto name = req.params.find("name");
      scoreserver::Answer a = name != req.params.end() && name->second.size() > 32
                                  ? scoreserver::Answer{400, "refused: name: longer than 32 bytes\n", {}}
                                  : scoreserver::answer(store, req.path, req.params, "127.0.0.1");
      res.status = a.status;
      res.set_content(a.body, "text/plain");
    });
    port = http.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { http.listen_after_bind(); });
    while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~OlderServer() {
    http.stop();
    thread.join();
  }
  httplib::Server http;
  int port = -1;
  std::thread thread;
};

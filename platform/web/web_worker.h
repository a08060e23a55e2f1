// One worker thread that runs web requests in the order they were posted and hands what they
// produced back to the main thread, which collects it with poll().
//
// A job runs on the worker with the client and returns a delivery: a function the main thread
// runs on its next poll(). Jobs carry a channel name ("board-all-time", "tournament"...): posting
// a new job on a channel makes every older job of that channel stale, so a stale job still
// waiting is skipped and a stale delivery is dropped. Jobs on the empty channel (score
// submissions) are never skipped, and since the queue keeps its order, a submission runs ahead
// of any download posted after it. Jobs must not touch interface state or the store: they
// capture the values they need when they are posted.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/web/web_client.h"

namespace platform {

class WebWorker {
 public:
  using Delivery = std::function<void()>;
  using Work = std::function<Delivery(WebClient&)>;

  explicit WebWorker(std::unique_ptr<WebClient> client);
  // Stops (see stop()).
  ~WebWorker();
  // Cancels the request under way, stops the thread, and drops the jobs still waiting; jobs
  // posted later never run. Returns as soon as the request under way has given up (the client
  // cancels at once), whatever the network does.
  void stop();

  WebWorker(const WebWorker&) = delete;
  WebWorker& operator=(const WebWorker&) = delete;

  // Queues a job; returns its generation on the channel (1, 2, ...).
  std::uint64_t post(const std::string& channel, Work work);

  // Main thread: runs the deliveries that arrived and are still current; returns how many ran.
  int poll();

  // Whether the channel has a job waiting, running or not yet delivered.
  bool busy(const std::string& channel) const;
  // Whether no job is waiting or running and no delivery is waiting.
  bool idle() const;
  // Waits (up to the time-out) until the worker has no job waiting or running. For tests and
  // for shutting down after the last submissions.
  bool waitUntilDrained(std::chrono::milliseconds timeout) const;

 private:
  struct Job {
    std::string channel;
    std::uint64_t generation = 0;
    Work work;
  };
  struct Result {
    std::string channel;
    std::uint64_t generation = 0;
    Delivery delivery;
  };

  void run();
  bool stale(const std::string& channel, std::uint64_t generation) const;  // mutex_ held

  std::unique_ptr<WebClient> client_;
  mutable std::mutex mutex_;
  mutable std::condition_variable wake_;
  mutable std::condition_variable drained_;
  std::deque<Job> jobs_;
  std::deque<Result> results_;
  std::map<std::string, std::uint64_t, std::less<>> latest_;
  std::map<std::string, int, std::less<>> outstanding_;  // posted, not yet delivered or dropped
  bool running_ = false;  // a job is under way
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace platform

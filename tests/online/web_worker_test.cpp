// The web worker: order of jobs, stale answers dropped, and the libcurl client's failures.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/web/web_client.h"
#include "platform/web/web_worker.h"
#include "tests/online/closed_port.h"

namespace {

using namespace std::chrono_literals;

// Answers every request with its own address after an optional hold, and records the order.
class ScriptedClient : public platform::WebClient {
 public:
  // Each request is recorded first and then waits on the released condition until no hold is on;
  // the wait gives up the mutex, so release() and order() can run meanwhile. The body echoes the
  // address, so each delivery shows which request it answers.
  platform::WebResponse get(const std::string& url) override {
    {
      std::unique_lock lock(mutex);
      seen.push_back(url);
      // Recording before the wait lets a test poll order() to learn that a held request is under
      // way and not merely queued.
      released.wait(lock, [this] { return !holding; });
    }
    platform::WebResponse response;
    response.transferred = true;
    response.status = 200;
    response.body = url;
    return response;
  }
  bool probe(const std::string&) override { return true; }

  void hold() {
    std::lock_guard lock(mutex);
    holding = true;
  }
  void release() {
    {
      std::lock_guard lock(mutex);
      holding = false;
    }
    // The notify comes after the lock is dropped; every waiting request wakes and re-checks
    // holding.
    released.notify_all();
  }
  std::vector<std::string> order() {
    std::lock_guard lock(mutex);
    return seen;
  }

  std::mutex mutex;
  std::condition_variable released;
  bool holding = false;
  std::vector<std::string> seen;
};

// The get runs on the worker thread, but pushing into delivered is wrapped in a Delivery that the
// worker hands back and runs only when poll() is called. The delivered vector is captured by
// reference, so it must outlive any poll.
platform::WebWorker::Work fetch(const std::string& url, std::vector<std::string>& delivered) {
  return [url, &delivered](platform::WebClient& client) {
    auto body = client.get(url).body;
    return platform::WebWorker::Delivery([body, &delivered] { delivered.push_back(body); });
  };
}

// The ASSERT here ends only this helper, not the calling test, if the ten-second wait runs out.
void drain(platform::WebWorker& worker) {
  ASSERT_TRUE(worker.waitUntilDrained(10s));
  worker.poll();
}

TEST(WebWorker, RunsJobsInOrderAndDeliversOnlyWhenPolled) {
  auto client = std::make_unique<ScriptedClient>();
  auto* script = client.get();
  platform::WebWorker worker(std::move(client));
  std::vector<std::string> delivered;
  worker.post("", fetch("submit-1", delivered));
  worker.post("", fetch("submit-2", delivered));
  worker.post("board", fetch("board", delivered));
  ASSERT_TRUE(worker.waitUntilDrained(10s));
  EXPECT_TRUE(delivered.empty()) << "a delivery ran on the worker";
  EXPECT_EQ(worker.poll(), 3);
  EXPECT_EQ(script->order(), (std::vector<std::string>{"submit-1", "submit-2", "board"}));
  EXPECT_EQ(delivered, (std::vector<std::string>{"submit-1", "submit-2", "board"}));
  EXPECT_TRUE(worker.idle());
}

TEST(WebWorker, NewerRequestOnAChannelMakesOlderAnswersStale) {
  auto client = std::make_unique<ScriptedClient>();
  auto* script = client.get();
  script->hold();
  platform::WebWorker worker(std::move(client));
  std::vector<std::string> delivered;
  worker.post("board", fetch("board-1", delivered));  // under way while the others are posted
  while (script->order().empty()) std::this_thread::sleep_for(1ms);
  worker.post("board", fetch("board-2", delivered));  // waiting, then stale: never sent
  worker.post("", fetch("submit", delivered));        // the empty channel is never dropped
  worker.post("board", fetch("board-3", delivered));
  EXPECT_TRUE(worker.busy("board"));
  script->release();
  drain(worker);
  EXPECT_EQ(script->order(), (std::vector<std::string>{"board-1", "submit", "board-3"}));
  // board-1 was sent, but its answer is stale once board-3 is posted on the same channel, so poll
  // drops it; board-2 was stale before it was sent.
  EXPECT_EQ(delivered, (std::vector<std::string>{"submit", "board-3"}));
  EXPECT_FALSE(worker.busy("board"));
}

TEST(WebWorker, AnswerArrivingAfterANewerRequestIsDropped) {
  auto client = std::make_unique<ScriptedClient>();
  platform::WebWorker worker(std::move(client));
  std::vector<std::string> delivered;
  worker.post("panel", fetch("first", delivered));
  // The first answer waits for a poll; posting "second" on the same channel makes it stale, so the
  // poll inside drain delivers only the second.
  ASSERT_TRUE(worker.waitUntilDrained(10s));  // answered, not yet polled
  worker.post("panel", fetch("second", delivered));
  drain(worker);
  EXPECT_EQ(delivered, (std::vector<std::string>{"second"}));
}

// Records what it was asked for in a log that outlives it; the first request waits for a gate.
struct SharedLog {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  std::vector<std::string> seen;
};

class GatedClient : public platform::WebClient {
 public:
  explicit GatedClient(std::shared_ptr<SharedLog> log) : log_(std::move(log)) {}
  platform::WebResponse get(const std::string& url) override {
    std::unique_lock lock(log_->mutex);
    log_->seen.push_back(url);
    log_->opened.notify_all();
    // The notify wakes the test thread waiting for the first request; the request then blocks
    // until open is set and returns an empty response.
    log_->opened.wait(lock, [this] { return log_->open; });
    return {};
  }
  bool probe(const std::string&) override { return true; }

 private:
  std::shared_ptr<SharedLog> log_;
};

TEST(WebWorker, StopsAfterTheJobUnderWayAndDropsTheJobsStillWaiting) {
  auto log = std::make_shared<SharedLog>();
  std::vector<std::string> delivered;
  std::thread opener;
  {
    // The worker is destroyed at the closing brace while "a" is blocked. Its destruction finishes
    // only once the opener opens the gate; "b" is never requested, and no delivery runs because
    // nothing polls.
    platform::WebWorker worker(std::make_unique<GatedClient>(log));
    worker.post("", fetch("a", delivered));
    worker.post("", fetch("b", delivered));
    {
      std::unique_lock lock(log->mutex);
      // This waits until "a" is under way, so "b" is still queued when the worker goes.
      log->opened.wait(lock, [&] { return !log->seen.empty(); });
    }
    // The opener sleeps so that, most likely, the gate opens after the worker's destruction has
    // begun.
    opener = std::thread([log] {
      std::this_thread::sleep_for(20ms);
      std::lock_guard lock(log->mutex);
      log->open = true;
      log->opened.notify_all();
    });
  }
  opener.join();
  EXPECT_EQ(log->seen, (std::vector<std::string>{"a"}));
  EXPECT_TRUE(delivered.empty());
}

using onlinetest::closedPort;

TEST(CurlClient, ClosedPortIsUnreachableAndAGetFailsWithoutABody) {
  // The closed port refuses the connection, so nothing is transferred; transferred false tells
  // this apart from an HTTP error status.
  auto client = platform::makeCurlWebClient({std::chrono::milliseconds(500), std::chrono::milliseconds(1000), 1024});
  const std::string base = "http://127.0.0.1:" + std::to_string(closedPort());
  EXPECT_FALSE(client->probe(base));
  const auto response = client->get(base + "/Tarnwick2/Highscores5.txt");
  EXPECT_FALSE(response.ok());
  EXPECT_FALSE(response.transferred);
  EXPECT_TRUE(response.body.empty());
  EXPECT_FALSE(response.error.empty());
}

TEST(CurlClient, OnlyHttpAddressesAreFetched) {
  auto client = platform::makeCurlWebClient();
  // A file address is refused by get and by probe alike.
  EXPECT_FALSE(client->get("file:///etc/passwd").ok());
  EXPECT_FALSE(client->probe("file:///etc/passwd"));
}

}  // namespace

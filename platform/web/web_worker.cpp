/*
 * Runs posted jobs one at a time on its own thread and queues what they return for poll() on the
 * caller's thread, with all shared state under one mutex. post raises the channel's generation and
 * its outstanding count. run skips any job that is no longer the latest on its channel, lowering
 * the count for it. poll drops stale deliveries and lowers the count for every result it takes.
 * drained_ is signalled whenever the job queue is empty after a job is handled, which
 * waitUntilDrained waits for.
 */
#include "platform/web/web_worker.h"

namespace platform {

WebWorker::WebWorker(std::unique_ptr<WebClient> client) : client_(std::move(client)) {
  thread_ = std::thread([this] { run(); });
}

WebWorker::~WebWorker() { stop(); }

void WebWorker::stop() {
  {
    std::lock_guard lock(mutex_);
    // Clearing the queue under the lock keeps run from taking another job, and cancel then makes
    // the job under way give up.
    stop_ = true;
    jobs_.clear();
  }
  client_->cancel();
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::uint64_t WebWorker::post(const std::string& channel, Work work) {
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    // The first post on a channel yields 1, the next 2, and so on. The empty channel is counted
    // too, but stale() never treats it as stale.
    generation = ++latest_[channel];
    ++outstanding_[channel];
    jobs_.push_back(Job{channel, generation, std::move(work)});
  }
  wake_.notify_one();
  return generation;
}

bool WebWorker::stale(const std::string& channel, std::uint64_t generation) const {
  if (channel.empty()) return false;
  const auto it = latest_.find(channel);
  return it != latest_.end() && it->second != generation;
}

void WebWorker::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (stop_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      if (stale(job.channel, job.generation)) {
        --outstanding_[job.channel];
        if (jobs_.empty()) drained_.notify_all();
        continue;
      }
      running_ = true;
    }
    // The job runs without the lock, so post, poll and cancel do not wait on a slow request; an
    // empty work yields an empty delivery.
    Delivery delivery = job.work ? job.work(*client_) : Delivery{};
    {
      std::lock_guard lock(mutex_);
      running_ = false;
      results_.push_back(Result{job.channel, job.generation, std::move(delivery)});
      if (jobs_.empty()) drained_.notify_all();
    }
  }
}

int WebWorker::poll() {
  std::deque<Result> ready;
  {
    std::lock_guard lock(mutex_);
    ready.swap(results_);
  }
  int delivered = 0;
  for (auto& result : ready) {
    bool current = false;
    {
      std::lock_guard lock(mutex_);
      current = !stale(result.channel, result.generation);
      --outstanding_[result.channel];
    }
    if (current && result.delivery) {
      result.delivery();
      ++delivered;
    }
  }
  return delivered;
}

bool WebWorker::busy(const std::string& channel) const {
  std::lock_guard lock(mutex_);
  const auto it = outstanding_.find(channel);
  return it != outstanding_.end() && it->second > 0;
}

bool WebWorker::idle() const {
  std::lock_guard lock(mutex_);
  if (!jobs_.empty() || running_ || !results_.empty()) return false;
  for (const auto& [channel, count] : outstanding_)
    if (count > 0) return false;
  return true;
}

bool WebWorker::waitUntilDrained(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return drained_.wait_for(lock, timeout, [this] { return jobs_.empty() && !running_; });
}

}  // namespace platform

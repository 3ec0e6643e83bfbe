/*
 * Runs queued jobs one after another on a single thread. A job may return a function, which waits
 * in finished_ until Poll calls it on the polling thread. mutex_ guards the state both sides
 * share.
 */
#include "engine/platform/BackgroundWorker.h"

namespace engine {

// Jobs still queued are run before the join returns, but their returned functions are not called.
BackgroundWorker::~BackgroundWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundWorker::Queue(Job job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    // The thread starts with the first job: most runs never need it.
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
  }
  wake_.notify_all();
}

void BackgroundWorker::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
    if (jobs_.empty()) break;  // stopping, and nothing is left
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    // Unlocked while the job runs, so Queue and Poll need not wait for it.
    lock.unlock();
    std::function<void()> deliver = job();
    lock.lock();
    busy_ = false;
    if (deliver) finished_.push_back(std::move(deliver));
    idle_.notify_all();
  }
}

void BackgroundWorker::Poll() {
  std::vector<std::function<void()>> ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapped out so the functions run without the lock and may call Queue themselves.
    ready.swap(finished_);
  }
  for (auto& deliver : ready) deliver();
}

bool BackgroundWorker::Idle() {
  std::lock_guard<std::mutex> lock(mutex_);
  return jobs_.empty() && !busy_ && finished_.empty();
}

void BackgroundWorker::Drain() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [&] { return jobs_.empty() && !busy_; });
  }
  Poll();
}

}  // namespace engine

#pragma once
// Work too slow for a frame (decoding and encoding pictures, writing a cache
// file) runs on one worker thread, in the order it was queued; its result
// reaches the task on the main thread when the platform services are
// polled. Dropping the task drops the result (and the work, if it has not
// started yet).
//
//   engine::Task<bool> saved = worker.Run<bool>([bytes] { return Write(bytes); });
//   co_await saved.Wait();

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/scene/Routine.h"

namespace engine {

template <class T>
struct TaskState {
  std::atomic<bool> cancelled{false};
  bool done = false;  // main thread
  T value{};
};

template <class T>
class Task {
 public:
  Task() = default;
  explicit Task(std::shared_ptr<TaskState<T>> state) : state_(std::move(state)) {}
  Task(Task&&) noexcept = default;
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Cancel();
      state_ = std::move(o.state_);
    }
    return *this;
  }
  ~Task() { Cancel(); }

  bool valid() const { return state_ != nullptr; }
  bool done() const { return state_ && state_->done; }
  const T& result() const { return state_->value; }  // once done
  void Cancel() {
    if (state_) state_->cancelled = true;
    state_.reset();
  }
  WaitUntil Wait() const {
    return WaitUntil([s = state_] { return !s || s->done || s->cancelled; });
  }

 private:
  std::shared_ptr<TaskState<T>> state_;
};

class BackgroundWorker {
 public:
  BackgroundWorker() = default;
  ~BackgroundWorker();  // finishes what is queued, then stops
  BackgroundWorker(const BackgroundWorker&) = delete;
  BackgroundWorker& operator=(const BackgroundWorker&) = delete;

  template <class T>
  Task<T> Run(std::function<T()> work) {
    auto state = std::make_shared<TaskState<T>>();
    Queue([state, work = std::move(work)]() -> std::function<void()> {
      if (state->cancelled) return {};
      T value = work();
      return [state, value = std::move(value)]() mutable {
        if (state->cancelled) return;
        state->value = std::move(value);
        state->done = true;
      };
    });
    return Task<T>(std::move(state));
  }

  // Work without a result to keep; what it returns (if anything) runs on the
  // main thread afterwards, to report how it went.
  using Job = std::function<std::function<void()>()>;
  void Queue(Job job);

  // Hands finished results over. Main thread, once a frame.
  void Poll();
  // Nothing queued, running or waiting to be handed over.
  bool Idle();
  // Blocks until everything queued so far has run and been handed over
  // (tests, and writes that must land before the program ends).
  void Drain();

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> jobs_;
  std::vector<std::function<void()>> finished_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace engine

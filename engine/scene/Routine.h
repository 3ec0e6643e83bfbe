#pragma once
// Timed routines on C++20 coroutines. A component starts one with
// StartRoutine(SomeRoutine()); the routine runs at once up to its first
// co_await and is then resumed by its scene after Update each frame:
//
//   engine::Routine Blink() {
//     co_await engine::WaitForSeconds(0.5f);   // scaled game time
//     ...
//   }
//
// A routine stops when its component's object is destroyed or deactivated,
// or when StopRoutine is called. Routines may co_await other routines.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Component;
struct Life;

class Routine {
 public:
  enum class WaitKind { None, NextFrame, Scaled, Realtime, Until, Child };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0.;
    std::function<bool()> predicate;
    std::coroutine_handle<promise_type> child;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    ~promise_type() {
      if (child) child.destroy();
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

  // co_await another routine: it starts at once; the caller resumes when it ends.
  bool await_ready() noexcept;
  bool await_suspend(Handle parent) noexcept;
  void await_resume() noexcept {}

  // Runs the routine until it waits; true when it has finished. Used by the
  // scheduler and by tests that drive a routine by hand.
  static bool Advance(Handle h);

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Awaitables.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

using RoutineHandle = uint64_t;

// Owns the running routines of one scene.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the routine to its first wait; returns 0 when it finished right away.
  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Component* owner);
  void StopAllRoutines();
  bool IsRunning(RoutineHandle handle) const;
  size_t Count() const;

  // Resumes every routine whose wait is over (once per frame, after Update).
  void Step();

 private:
  struct Entry {
    RoutineHandle id;
    Routine::Handle handle;
    Component* owner;
    std::shared_ptr<Life> owner_life;
    bool stopped = false;
  };
  bool OwnerGone(const Entry& e) const;
  void Collect();

  std::vector<Entry> entries_;
  RoutineHandle next_id_ = 0;
  int stepping_ = 0;
};

}  // namespace engine

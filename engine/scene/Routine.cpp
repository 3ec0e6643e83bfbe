/*
 * Runs coroutines in steps: an awaitable writes its wait into the promise, and Advance resumes the
 * routine once that wait is over. A co_awaited routine that has to wait is held by its parent's
 * promise, so the scheduler's entries_ list just the outermost one and Advance works down the
 * chain. Stopping marks an entry; Collect destroys the frames once stepping_ is back to zero.
 */
#include "engine/scene/Routine.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Small tolerance so that accumulated float frame times meet their target.
constexpr double kTimeSlack = 1e-5;

bool WaitOver(const Routine::promise_type& p) {
  switch (p.wait) {
    case Routine::WaitKind::None:
    case Routine::WaitKind::NextFrame:
      // The suspension itself already lasted until this next check.
      return true;
    case Routine::WaitKind::Scaled:
      // With until at 10.5, a summed time of 10.499995 already passes.
      return static_cast<double>(Time::time) + kTimeSlack >= p.until;
    case Routine::WaitKind::Realtime:
      return Time::realtime_since_startup + kTimeSlack >= p.until;
    case Routine::WaitKind::Until:
      return p.predicate && p.predicate();
    case Routine::WaitKind::Child:
      return false;
  }
  return true;
}
}  // namespace

// Called while the exception is being handled, so the bare throw rethrows it to find its type.
// Swallowing it lets the coroutine reach its final suspend, and a waiting parent then carries on
// as after a normal end.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("Routine stopped by an exception");
  }
}

bool Routine::Advance(Handle h) {
  if (!h || h.done()) return true;
  auto& p = h.promise();
  if (p.wait == WaitKind::Child) {
    // A child that finishes here lets the parent resume in the same call, without losing a frame.
    if (!Advance(p.child)) return false;
    p.child.destroy();
    p.child = {};
  } else if (!WaitOver(p)) {
    return false;
  }
  // Cleared before the resume, because the body records its next wait while it runs.
  p.wait = WaitKind::None;
  p.predicate = nullptr;
  h.resume();
  return h.done();
}

bool Routine::await_ready() noexcept {
  // Run the child to its first wait now; no suspension if it is already done.
  if (!handle_) return true;
  handle_.resume();
  return handle_.done();
}

bool Routine::await_suspend(Handle parent) noexcept {
  auto& p = parent.promise();
  p.wait = WaitKind::Child;
  // The parent's promise now owns the child and destroys it with itself, so stopping the parent
  // frees the whole chain.
  p.child = Release();
  return true;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wait = Routine::WaitKind::NextFrame;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wait = Routine::WaitKind::Scaled;
  h.promise().until = static_cast<double>(Time::time) + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wait = Routine::WaitKind::Realtime;
  h.promise().until = Time::realtime_since_startup + seconds;
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
  h.promise().wait = Routine::WaitKind::Until;
  h.promise().predicate = std::move(predicate);
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_)
    if (e.handle) e.handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  RoutineHandle id = ++next_id_;
  // Register before the first resume so that the routine can stop itself.
  entries_.push_back(Entry{id, h, owner, owner ? owner->life() : nullptr});
  // Holds Collect off, so a routine that stops itself is marked but its running frame is not
  // destroyed.
  ++stepping_;
  h.resume();
  --stepping_;
  // Looked up by id, since the routine may have started others and moved the entries.
  if (h.done()) {
    for (auto& e : entries_)
      if (e.id == id) e.stopped = true;
  }
  Collect();
  // Also 0 when the routine stopped itself or deactivated its owner's object during this first
  // run.
  return IsRunning(id) ? id : 0;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (auto& e : entries_)
    if (e.id == handle) e.stopped = true;
  Collect();
}

void RoutineScheduler::StopAll(const Component* owner) {
  for (auto& e : entries_)
    if (e.owner == owner) e.stopped = true;
  Collect();
}

void RoutineScheduler::StopAllRoutines() {
  for (auto& e : entries_) e.stopped = true;
  Collect();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  for (const auto& e : entries_)
    if (e.id == handle) return !e.stopped && !OwnerGone(e);
  return false;
}

size_t RoutineScheduler::Count() const {
  size_t n = 0;
  for (const auto& e : entries_) n += !e.stopped && !OwnerGone(e);
  return n;
}

bool RoutineScheduler::OwnerGone(const Entry& e) const {
  if (!e.owner) return false;
  // Must come before the owner is touched: the pointer dangles once the component is destroyed.
  if (!e.owner_life->alive) return true;
  return !e.owner->gameObject()->IsActiveInHierarchy();
}

void RoutineScheduler::Step() {
  ++stepping_;
  // Routines started during this step wait for the next one.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    if (entries_[i].stopped) continue;
    if (OwnerGone(entries_[i])) {
      entries_[i].stopped = true;
      continue;
    }
    // Copied out, since a routine that starts another may reallocate entries_. Index i stays valid
    // because nothing is erased while stepping_ is above zero.
    Routine::Handle h = entries_[i].handle;
    if (Routine::Advance(h)) entries_[i].stopped = true;
  }
  --stepping_;
  Collect();
}

void RoutineScheduler::Collect() {
  if (stepping_ > 0) return;  // never free a frame that is running
  for (auto& e : entries_) {
    if (e.stopped && e.handle) {
      e.handle.destroy();
      e.handle = {};
    }
  }
  std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

}  // namespace engine

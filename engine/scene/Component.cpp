/*
 * Turns a component's flags into hook calls and into its place in the scene's lists. SetEnabled
 * and GameObject's active-state changes meet in RefreshEnableState, which calls a hook only when
 * the wanted state differs from the last one announced. Going to sleep or being disabled just sets
 * needs_compact_ on the scene.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  RefreshEnableState();
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->IsActiveInHierarchy() && !destroyed_;
}

bool Component::ShouldBeEnabled() const {
  return enabled_ && awoken_ && !destroyed_ && owner_->IsActiveInHierarchy();
}

void Component::RefreshEnableState() {
  bool want = ShouldBeEnabled();
  if (want == enable_called_) return;
  // Set before the hook, so an OnEnable that calls SetEnabled(false) finds it true and gets its
  // OnDisable.
  enable_called_ = want;
  if (want) {
    OnEnable();
    if (!started_)
      owner_->scene()->QueueStart(this);
    else
      owner_->scene()->Relist(this);
  } else {
    OnDisable();
    owner_->scene()->needs_compact_ = true;
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!owner_) return 0;
  if (!owner_->IsActiveInHierarchy() || destroyed_) {
    Log::Warning("Routine not started: " + owner_->name + " is inactive");
    return 0;
  }
  // Counts starts: a routine that ends does not lower it. GameObject skips StopAll on deactivation
  // when it is zero.
  ++routine_count_hint_;
  return owner_->scene()->routines().Start(this, std::move(routine));
}

void Component::SleepUpdate() {
  if (!wants_update_) return;
  wants_update_ = false;
  if (owner_) owner_->scene()->needs_compact_ = true;
}

void Component::WakeUpdate() {
  if (wants_update_ || !owner_) return;
  wants_update_ = true;
  owner_->scene()->Relist(this);
}

void Component::StopRoutine(RoutineHandle handle) { owner_->scene()->routines().Stop(handle); }

void Component::StopAllRoutines() {
  owner_->scene()->routines().StopAll(this);
  routine_count_hint_ = 0;
}

}  // namespace engine

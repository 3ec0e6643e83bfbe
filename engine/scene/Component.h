#pragma once
// Behaviour attached to a GameObject. The scene calls the hooks below in a
// fixed order each frame; see Scene.h for the whole sequence.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/Reflected.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace engine {

class Collider;
class Scene;

class Component : public Object, public Reflected {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject* gameObject() const { return owner_; }
  Transform* transform() const { return owner_->transform(); }
  Scene* scene() const { return owner_->scene(); }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const {
    return owner_->GetComponent<T>();
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    return owner_->GetComponents<T>();
  }
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const {
    return owner_->GetComponentInChildren<T>(include_inactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const {
    return owner_->GetComponentsInChildren<T>(include_inactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
  }

  // Runs the routine now up to its first wait; 0 when it ended right away or
  // when this component's object is inactive.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // A component whose Update has nothing to do until something happens to
  // it leaves the frame's update list, which then costs it nothing; waking
  // brings it back in its place, in this frame when its turn has not come.
  void SleepUpdate();
  void WakeUpdate();
  bool IsUpdateSleeping() const { return !wants_update_; }

  // Hooks. Awake: the first time the object is active (even if this component
  // is disabled). Start: once, before the first Update.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // The base versions tell the scene that the class has no such step, so it
  // stops calling it; overrides must not call them.
  virtual void FixedUpdate() { wants_fixed_update_ = false; }
  virtual void Update() { wants_update_ = false; }
  virtual void LateUpdate() { wants_late_update_ = false; }
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnTriggerExit(Collider* other) {}
  virtual void OnCollisionEnter(Collider* other) {}

 private:
  friend class GameObject;
  friend class Scene;
  bool ShouldBeEnabled() const;
  void RefreshEnableState();  // calls OnEnable/OnDisable when the state flips

  GameObject* owner_ = nullptr;
  // Copy of the owner's active-in-hierarchy flag, kept next to the other
  // flags so that the frame loop touches one cache line per component.
  bool object_active_ = false;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enable_called_ = false;  // OnEnable ran without a matching OnDisable
  bool started_ = false;
  bool start_queued_ = false;
  bool destroy_requested_ = false;
  bool destroyed_ = false;  // OnDestroy ran; freed at the end of the frame
  bool wants_update_ = true;
  bool wants_fixed_update_ = true;
  bool wants_late_update_ = true;
  // In the scene's update, fixed and late lists: only components that can run are.
  bool in_update_list_ = false;
  bool in_fixed_list_ = false;
  bool in_late_list_ = false;
  int routine_count_hint_ = 0;
  uint64_t add_order_ = 0;  // when it joined its scene: its place in the frame's lists
};

}  // namespace engine

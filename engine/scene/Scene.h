#pragma once
// A scene owns its GameObjects and runs them. One frame (Step) goes:
//   pending Awake/OnEnable -> pending Start -> fixed steps (FixedUpdate, then
//   each system's FixedStep, which delivers contacts) -> Update -> routines
//   -> each system's AfterUpdate -> LateUpdate -> deferred destroys.
// Fixed steps are taken from the accumulated scaled time, at most
// max_fixed_steps per frame.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"

namespace engine {

// Per-scene machinery that is not a component (physics world, renderer
// lists...). Created on demand by the components that need it.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual void FixedStep(float dt) {}
  // After every Update and the routines, before LateUpdate (animation poses).
  virtual void AfterUpdate() {}
  virtual void FrameEnd() {}
};

class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int max_fixed_steps = 8;

  // New empty object (no components), active, at the origin of its parent.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);

  void Destroy(GameObject* obj, float delay = 0.f);
  void Destroy(Component* comp, float delay = 0.f);

  // While a build is open, Awake/OnEnable wait until the outermost EndBuild,
  // so that whole trees are wired before any of them wakes up.
  void BeginBuild() { ++build_depth_; }
  void EndBuild();
  bool building() const { return build_depth_ > 0; }

  void Step(float unscaled_dt);
  // Destroys every object now (scene unload).
  void Clear();

  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t object_count() const { return objects_.size(); }
  template <class F>
  void ForEachObject(F&& f) const {
    for (const auto& o : objects_) f(o.get());
  }
  // "Name" finds a root object; "Name/Child/..." walks down from it.
  GameObject* Find(std::string_view path) const;

  template <class T>
  T* FindObjectOfType(bool include_inactive = false) const {
    for (const auto& o : objects_) {
      if (o->destroying_ || (!include_inactive && !o->IsActiveInHierarchy())) continue;
      if (T* c = o->GetComponent<T>()) return c;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool include_inactive = false) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
      if (o->destroying_ || (!include_inactive && !o->IsActiveInHierarchy())) continue;
      for (T* c : o->GetComponents<T>()) out.push_back(c);
    }
    return out;
  }

  RoutineScheduler& routines() { return routines_; }

  template <class T>
  T* GetSystem() const {
    for (const auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetSystems() const {
    std::vector<T*> out;
    for (const auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) out.push_back(t);
    return out;
  }
  template <class T, class... A>
  T* GetOrAddSystem(A&&... args) {
    if (T* t = GetSystem<T>()) return t;
    systems_.push_back(std::make_unique<T>(std::forward<A>(args)...));
    return static_cast<T*>(systems_.back().get());
  }

 private:
  friend class GameObject;
  friend class Component;

  void OnComponentAdded(Component* c);
  void Wake(Component* c);  // Awake now, or later if a build is open
  void QueueStart(Component* c);
  // Puts a component that can run (again) into the lists it is missing from.
  void Relist(Component* c);
  void Insert(std::vector<Component*>& list, Component* c);
  template <class Call>
  void Walk(std::vector<Component*>& list, bool Component::*wants, Call call);
  void RunPendingAwake();
  void RunStarts();
  void RunDestroys();
  void DestroyNow(GameObject* obj);
  void DestroyNow(Component* comp);
  void Compact();
  static bool CanRun(const Component* c);
  static bool EarlierAdded(const Component* a, const Component* b);

  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> pending_awake_;
  std::vector<Component*> start_queue_;
  // Components that can run and have the step, in the order they were added.
  // One switched off leaves at the next compaction and comes back in its
  // place when it is switched on again, so culled objects cost the frame
  // nothing.
  std::vector<Component*> update_list_;
  std::vector<Component*> fixed_list_;
  std::vector<Component*> late_list_;
  // The list being walked and the walk's place, moved along when a component
  // joins before it.
  const std::vector<Component*>* walking_ = nullptr;
  size_t cursor_ = 0;
  // Started in this RunStarts, to join the lists above in the order they were added.
  std::vector<Component*> newly_started_;
  uint64_t next_add_order_ = 0;

  struct DelayedDestroy {
    std::shared_ptr<Life> life;
    GameObject* object;
    Component* component;
    float at;  // scaled scene time
  };
  std::vector<DelayedDestroy> delayed_;
  std::vector<GameObject*> destroy_objects_;
  std::vector<Component*> destroy_components_;

  RoutineScheduler routines_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  float fixed_accumulator_ = 0.f;
  int build_depth_ = 0;
  bool needs_compact_ = false;
};

// Deferred destruction through the object's own scene.
void Destroy(GameObject* obj, float delay = 0.f);
void Destroy(Component* comp, float delay = 0.f);

}  // namespace engine

/*
 * Takes a scene's objects and components from waking through starting and stepping to destruction,
 * in phases driven by Step. Started components are merged into three lists kept in add order,
 * which Walk goes through by index so that callbacks may switch components on meanwhile. Walk
 * removes nothing itself: it skips what cannot run, and Compact drops it later. Destroy only marks
 * and queues; RunDestroys makes the callbacks, compacts the lists and only then frees, so the raw
 * pointers in them are never read after their component is gone.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

bool Scene::EarlierAdded(const Component* a, const Component* b) { return a->add_order_ < b->add_order_; }

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
  // OnDisable and OnDestroy run here while the routines and systems still exist; the systems go
  // last, once the routines have stopped.
  Clear();
  routines_.StopAllRoutines();
  systems_.clear();
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(this, std::move(name)));
  GameObject* obj = objects_.back().get();
  roots_.push_back(obj);
  // A parent from another scene is ignored and the object stays a root. Passing false keeps the
  // local pose, which puts the object at the parent's origin.
  if (parent && parent->scene_ == this) obj->transform()->SetParent(parent->transform(), false);
  return obj;
}

// A component joins the frame's lists when it starts: the many that never
// start (on objects kept inactive) cost the frame nothing. The lists stay in
// the order the components were added.
void Scene::OnComponentAdded(Component* c) {
  c->add_order_ = next_add_order_++;
  if (c->owner_->IsActiveInHierarchy()) Wake(c);
}

void Scene::Wake(Component* c) {
  if (build_depth_ > 0) {
    pending_awake_.push_back(c);
    return;
  }
  // awoken_ is set before the call, so a Wake of the same component from inside its own Awake ends
  // here.
  if (c->awoken_ || c->destroyed_) return;
  c->awoken_ = true;
  c->Awake();
  c->RefreshEnableState();
}

void Scene::EndBuild() {
  // Nested builds only count down: from 2 to 1 nothing happens, from 1 to 0 the waiting components
  // wake. A call with no open build does nothing.
  if (build_depth_ > 0 && --build_depth_ == 0) RunPendingAwake();
}

void Scene::RunPendingAwake() {
  while (!pending_awake_.empty() && build_depth_ == 0) {
    std::vector<Component*> batch;
    // Awake can queue more components through a build of its own; with the batch swapped out, that
    // growth cannot invalidate the loop over it.
    batch.swap(pending_awake_);
    for (Component* c : batch) {
      if (c->awoken_ || c->destroyed_ || !c->owner_->IsActiveInHierarchy()) continue;
      c->awoken_ = true;
      c->Awake();
      c->RefreshEnableState();
    }
  }
}

void Scene::QueueStart(Component* c) {
  if (c->start_queued_) return;
  c->start_queued_ = true;
  start_queue_.push_back(c);
}

void Scene::RunStarts() {
  // Components enabled by a Start also start in this pass.
  for (size_t i = 0; i < start_queue_.size(); ++i) {
    Component* c = start_queue_[i];
    // Cleared before the test, so that a component skipped now, say because it is disabled, can be
    // queued again later.
    c->start_queued_ = false;
    if (c->started_ || c->destroyed_ || !c->IsActiveAndEnabled() || !c->awoken_) continue;
    c->started_ = true;
    // Joins the lists below; one switched off before then leaves at the next compaction.
    c->in_update_list_ = c->in_fixed_list_ = c->in_late_list_ = true;
    newly_started_.push_back(c);
    c->Start();
  }
  start_queue_.clear();
  if (newly_started_.empty()) return;
  // Start ran in queue order, but the lists follow add order. With 1, 4, 7 listed and 9, 2 just
  // started, the sort gives 2, 9 and the merge 1, 2, 4, 7, 9. A component joins all three lists
  // whatever steps it wants; Compact sorts that out.
  std::sort(newly_started_.begin(), newly_started_.end(), EarlierAdded);
  for (auto* list : {&update_list_, &fixed_list_, &late_list_}) {
    const auto mid = static_cast<std::ptrdiff_t>(list->size());
    list->insert(list->end(), newly_started_.begin(), newly_started_.end());
    std::inplace_merge(list->begin(), list->begin() + mid, list->end(), EarlierAdded);
  }
  newly_started_.clear();
}

void Scene::Insert(std::vector<Component*>& list, Component* c) {
  const auto at = std::lower_bound(list.begin(), list.end(), c, EarlierAdded);
  const auto index = static_cast<size_t>(at - list.begin());
  list.insert(at, c);
  // An insert at or before the cursor pushes the current component one place on, and Walk would
  // call it twice if the cursor stayed. With the cursor at 3, an insert at 3 moves it to 4; an
  // insert at 4 leaves it alone and the newcomer runs next.
  if (walking_ == &list && index <= cursor_) ++cursor_;
}

void Scene::Relist(Component* c) {
  // A component that has not started fails here and joins through RunStarts instead.
  if (!CanRun(c)) return;
  if (c->wants_update_ && !c->in_update_list_) {
    Insert(update_list_, c);
    c->in_update_list_ = true;
  }
  if (c->wants_fixed_update_ && !c->in_fixed_list_) {
    Insert(fixed_list_, c);
    c->in_fixed_list_ = true;
  }
  if (c->wants_late_update_ && !c->in_late_list_) {
    Insert(late_list_, c);
    c->in_late_list_ = true;
  }
}

// By index: a component switched on during the walk joins the list in its
// place, and runs in this walk when its turn has not come yet.
template <class Call>
void Scene::Walk(std::vector<Component*>& list, bool Component::*wants, Call call) {
  walking_ = &list;
  for (cursor_ = 0; cursor_ < list.size(); ++cursor_) {
    Component* c = list[cursor_];
    if (!(c->*wants) || !CanRun(c)) continue;
    call(c);
    // The call itself may have cleared the flag, which leaves a dead entry for Compact.
    if (!(c->*wants)) needs_compact_ = true;
  }
  walking_ = nullptr;
}

bool Scene::CanRun(const Component* c) {
  return c->started_ & c->enabled_ & !c->destroyed_ & c->object_active_;
}

void Scene::Step(float unscaled_dt) {
  Time::BeginFrame(unscaled_dt);
  // Awakes come first because RunStarts skips a component that has not awoken.
  RunPendingAwake();
  RunStarts();

  const float fdt = Time::fixed_delta_time;
  if (fdt > 0.f) {
    fixed_accumulator_ += Time::delta_time;
    int steps = 0;
    // With fdt 0.02 and 0.05 accumulated, two steps run and 0.01 carries over. The tolerance lets
    // a sum that rounding left just short of fdt count as a full step.
    while (fixed_accumulator_ + 1e-6f >= fdt && steps < max_fixed_steps) {
      const float frame_dt = Time::delta_time;
      // Code that reads Time::delta_time during a fixed step gets the fixed length; the frame's
      // own value is restored afterwards for Update.
      Time::delta_time = fdt;
      Time::in_fixed_step = true;
      Walk(fixed_list_, &Component::wants_fixed_update_, [](Component* c) { c->FixedUpdate(); });
      // By index, because a system added during the call grows systems_ and would invalidate
      // iterators.
      for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(fdt);
      Time::in_fixed_step = false;
      Time::delta_time = frame_dt;
      fixed_accumulator_ -= fdt;
      ++steps;
    }
    // A long stall is not caught up step by step: drop the backlog.
    if (fixed_accumulator_ >= fdt) fixed_accumulator_ = 0.f;
  }

  Walk(update_list_, &Component::wants_update_, [](Component* c) { c->Update(); });

  routines_.Step();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterUpdate();

  Walk(late_list_, &Component::wants_late_update_, [](Component* c) { c->LateUpdate(); });

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FrameEnd();
  RunDestroys();
  // RunDestroys compacts for itself when it destroyed something, which clears the flag.
  if (needs_compact_) Compact();
}

void Scene::Destroy(GameObject* obj, float delay) {
  if (!obj || obj->scene_ != this || obj->dying_) return;
  if (delay > 0.f) {
    // Nothing is marked until the time comes. The life token lets RunDestroys tell whether the raw
    // pointer may still be read.
    delayed_.push_back({obj->life(), obj, nullptr, Time::time + delay});
    return;
  }
  if (obj->destroying_) return;
  obj->destroying_ = true;
  destroy_objects_.push_back(obj);
}

void Scene::Destroy(Component* comp, float delay) {
  if (!comp || !comp->owner_ || comp->owner_->scene_ != this || comp->destroyed_) return;
  if (delay > 0.f) {
    delayed_.push_back({comp->life(), nullptr, comp, Time::time + delay});
    return;
  }
  if (comp->destroy_requested_) return;
  comp->destroy_requested_ = true;
  destroy_components_.push_back(comp);
}

namespace {
void CollectSubtree(GameObject* obj, std::vector<GameObject*>& out) {
  out.push_back(obj);
  for (Transform* c : obj->transform()->children()) CollectSubtree(c->gameObject(), out);
}
}  // namespace

void Scene::DestroyNow(GameObject* root) {
  std::vector<GameObject*> tree;
  CollectSubtree(root, tree);
  // The whole tree is marked before any callback, so a Destroy of one of its objects from a
  // callback returns at once. Every OnDisable then comes before the first OnDestroy.
  for (GameObject* o : tree) o->dying_ = true;
  for (GameObject* o : tree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->enable_called_) {
        c->enable_called_ = false;
        c->OnDisable();
      }
    }
  for (GameObject* o : tree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      // A child destroyed earlier in the same RunDestroys is still linked to its parent, so the
      // tree can contain it again.
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      if (c->awoken_) c->OnDestroy();
    }
}

void Scene::DestroyNow(Component* c) {
  if (c->destroyed_) return;
  if (c->enable_called_) {
    c->enable_called_ = false;
    c->OnDisable();
  }
  c->destroyed_ = true;
  if (c->awoken_) c->OnDestroy();
}

void Scene::RunDestroys() {
  if (!delayed_.empty()) {
    for (auto& d : delayed_) {
      if (!d.life || !d.life->alive || Time::time + 1e-5f < d.at) continue;
      if (d.object) {
        if (!d.object->destroying_ && !d.object->dying_) {
          d.object->destroying_ = true;
          destroy_objects_.push_back(d.object);
        }
      } else if (!d.component->destroy_requested_ && !d.component->destroyed_) {
        d.component->destroy_requested_ = true;
        destroy_components_.push_back(d.component);
      }
      d.life.reset();
    }
    std::erase_if(delayed_, [](const DelayedDestroy& d) { return !d.life || !d.life->alive; });
  }
  if (destroy_objects_.empty() && destroy_components_.empty()) return;

  // Phase 1: callbacks. They may ask for more destruction, which joins in.
  std::vector<GameObject*> dead_objects;
  std::vector<Component*> dead_components;
  while (!destroy_objects_.empty() || !destroy_components_.empty()) {
    std::vector<GameObject*> objs;
    std::vector<Component*> comps;
    objs.swap(destroy_objects_);
    comps.swap(destroy_components_);
    for (GameObject* o : objs) {
      if (o->dying_) continue;
      DestroyNow(o);
      dead_objects.push_back(o);
    }
    for (Component* c : comps) {
      if (c->owner_->dying_) continue;
      DestroyNow(c);
      dead_components.push_back(c);
    }
  }

  // Phase 2: unlink and free. Nothing walks a list any more.
  Compact();
  for (Component* c : dead_components) {
    if (c->owner_->dying_) continue;  // its object went too; freed with it
    auto& list = c->owner_->components_;
    std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  }
  for (GameObject* o : dead_objects) {
    // Only a parent that lives on has to forget the object; a dying one is freed in the same pass.
    if (o->transform_.parent() && !o->transform_.parent()->gameObject()->dying_)
      o->transform_.DetachFromParent();
  }
  // The test reads the objects, so roots_ must be pruned before objects_ frees them.
  std::erase_if(roots_, [](GameObject* o) { return o->dying_; });
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->dying_; });
}

void Scene::Compact() {
  needs_compact_ = false;
  auto gone = [](Component* c) { return c->destroyed_; };
  auto prune = [](std::vector<Component*>& list, bool Component::*wants, bool Component::*listed) {
    std::erase_if(list, [&](Component* c) {
      if (c->*wants && CanRun(c)) return false;
      // With the flag cleared, Relist can put the component back when it is switched on again.
      c->*listed = false;
      return true;
    });
  };
  prune(update_list_, &Component::wants_update_, &Component::in_update_list_);
  prune(fixed_list_, &Component::wants_fixed_update_, &Component::in_fixed_list_);
  prune(late_list_, &Component::wants_late_update_, &Component::in_late_list_);
  std::erase_if(pending_awake_, gone);
  std::erase_if(start_queue_, gone);
}

void Scene::Clear() {
  for (GameObject* r : roots_)
    if (!r->destroying_) {
      r->destroying_ = true;
      destroy_objects_.push_back(r);
    }
  delayed_.clear();
  RunDestroys();
}

GameObject* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (GameObject* r : roots_) {
    // Several roots may share a name: when the rest of the path is not found under one, the next
    // is tried.
    if (r->name != head || r->dying_) continue;
    if (slash == std::string_view::npos) return r;
    if (GameObject* found = r->FindChild(path.substr(slash + 1))) return found;
  }
  // "Name#k": the k-th root of that name.
  std::string_view base;
  int k = 0;
  if (!Transform::SplitIndexedName(head, base, k)) return nullptr;
  for (GameObject* r : roots_) {
    // For "Crate#2" the first Crate takes k to 1 and is passed over, the second takes it to 0 and
    // is used. A dying root still counts, but yields null.
    if (r->name != base || --k > 0) continue;
    if (r->dying_) return nullptr;
    return slash == std::string_view::npos ? r : r->FindChild(path.substr(slash + 1));
  }
  return nullptr;
}

void Destroy(GameObject* obj, float delay) {
  if (obj && obj->scene()) obj->scene()->Destroy(obj, delay);
}

void Destroy(Component* comp, float delay) {
  if (comp && comp->gameObject()) comp->scene()->Destroy(comp, delay);
}

}  // namespace engine

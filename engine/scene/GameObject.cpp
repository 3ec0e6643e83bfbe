/*
 * Keeps a node's active state, its components and the scene's root list in step as the node is
 * switched or moved. SetActive and OnParentChanged both end in RefreshActiveInHierarchy, which
 * derives the effective flag from the parent's, tells the components and then recurses into the
 * children. The walk stops at a node whose effective flag stays the same.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene), transform_(this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  layer = std::clamp(layer, 0, 31);
  if (layer == layer_) return;
  layer_ = layer;
  // Unmoved when the clamped layer is the current one: SetLayer(40) on an object at 31 counts
  // nothing.
  ++layer_change_count_;
}

void GameObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  for (Transform* c : transform_.children()) c->gameObject()->SetLayerRecursively(layer);
}

void GameObject::SetActive(bool active) {
  if (active == active_self_) return;
  active_self_ = active;
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  // Reads the parent's cached flag, so a parent must be refreshed before its children.
  const GameObject* p = parent();
  bool now = active_self_ && (!p || p->active_in_hierarchy_);
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  for (auto& c : components_) c->object_active_ = now;
  // Index loops: hooks may add components or children while we walk.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (now && !c->awoken_) {
      // ShouldBeEnabled is false until awoken_ is set, so a first activation has to go through
      // Wake.
      scene_->Wake(c);
    } else {
      c->RefreshEnableState();
    }
    // Disabling a component leaves its routines running; deactivating its object ends them for
    // good.
    if (!now && c->routine_count_hint_ > 0) {
      scene_->routines().StopAll(c);
      c->routine_count_hint_ = 0;
    }
  }
  for (size_t i = 0; i < transform_.children().size(); ++i)
    transform_.children()[i]->gameObject()->RefreshActiveInHierarchy();
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  if (!component) return nullptr;
  Component* c = component.get();
  c->owner_ = this;
  c->object_active_ = active_in_hierarchy_;
  components_.push_back(std::move(component));
  scene_->OnComponentAdded(c);
  return c;
}

GameObject* GameObject::FindChild(std::string_view path) {
  Transform* t = transform_.Find(path);
  return t ? t->gameObject() : nullptr;
}

// The third sibling called "Leg" finds before == 2 and gives "Leg#3"; the first stays "Leg".
std::string GameObject::PathName() const {
  int before = 0;
  if (const Transform* p = transform_.parent()) {
    for (const Transform* c : p->children()) {
      if (c == &transform_) break;
      before += c->gameObject()->name == name;
    }
  } else {
    for (const GameObject* r : scene_->roots()) {
      if (r == this) break;
      before += r->name == name;
    }
  }
  return before == 0 ? name : name + "#" + std::to_string(before + 1);
}

GameObject* GameObject::parent() const {
  return transform_.parent() ? transform_.parent()->gameObject() : nullptr;
}

int GameObject::GetRootIndex() const {
  const auto& roots = scene_->roots_;
  auto it = std::find(roots.begin(), roots.end(), this);
  return it == roots.end() ? -1 : static_cast<int>(it - roots.begin());
}

// Expects transform_ to hold the new parent already. A detached object joins the end of the roots;
// a move between two parents leaves them alone.
void GameObject::OnParentChanged(GameObject* old_parent) {
  auto& roots = scene_->roots_;
  if (!old_parent && transform_.parent()) {
    roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
  } else if (old_parent && !transform_.parent()) {
    roots.push_back(this);
  }
  RefreshActiveInHierarchy();
}

}  // namespace engine

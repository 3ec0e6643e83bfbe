#pragma once
// A node of the scene: a name, a layer, an active flag, a Transform and the
// components that give it behaviour. Objects are owned by their Scene.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

class Component;
class Scene;
class Template;

class GameObject final : public Object {
 public:
  std::string name;
  // The template this object is the root of an instance of, or null.
  const Template* source_template = nullptr;
  // Made again from other data whenever it is needed (a generated floor,
  // say): scene files leave it and everything under it out.
  bool dont_save = false;

  GameObject(Scene* scene, std::string name);
  ~GameObject() override;

  Scene* scene() const { return scene_; }
  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }

  int layer() const { return layer_; }
  void SetLayer(int layer);  // 0..31
  // Bumped by every layer change of any object (physics files colliders by layer).
  static uint64_t layer_change_count() { return layer_change_count_; }
  void SetLayerRecursively(int layer);

  bool active_self() const { return active_self_; }
  bool IsActiveInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool active);
  bool IsDestroying() const { return destroying_; }

  // Components.
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<A>(args)...)));
  }
  Component* AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) {
    return FindInChildren<T>(this, include_inactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) {
    std::vector<T*> out;
    CollectInChildren<T>(this, include_inactive, out);
    return out;
  }
  template <class T>
  T* GetComponentInParent() {
    for (Transform* t = transform(); t; t = t->parent())
      if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Child by path relative to this object ("Arm/Hand"). A part "Name#k"
  // (k from 2) is the k-th child of that name, when no child is called so.
  GameObject* FindChild(std::string_view path);
  // "Name", or "Name#k" when k - 1 earlier siblings (or roots) share the name.
  std::string PathName() const;
  GameObject* parent() const;
  int GetRootIndex() const;

 private:
  friend class Scene;
  friend class Transform;
  template <class T>
  static T* FindInChildren(GameObject* go, bool include_inactive) {
    if (!include_inactive && !go->active_in_hierarchy_) return nullptr;
    if (T* c = go->GetComponent<T>()) return c;
    for (Transform* child : go->transform_.children())
      if (T* c = FindInChildren<T>(child->gameObject(), include_inactive)) return c;
    return nullptr;
  }
  template <class T>
  static void CollectInChildren(GameObject* go, bool include_inactive, std::vector<T*>& out) {
    if (!include_inactive && !go->active_in_hierarchy_) return;
    for (const auto& c : go->components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : go->transform_.children())
      CollectInChildren<T>(child->gameObject(), include_inactive, out);
  }
  void OnParentChanged(GameObject* old_parent);
  void RefreshActiveInHierarchy();

  Scene* scene_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool destroying_ = false;  // Destroy was asked for this object itself
  bool dying_ = false;       // being torn down this frame
  static inline uint64_t layer_change_count_ = 0;
};

}  // namespace engine

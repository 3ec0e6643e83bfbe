#pragma once
// An object template (prefab): a tree of objects and components described in
// JSON (see ObjectTree.h), instantiated as many times as needed.

#include "engine/content/Asset.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Scene;

class Template : public Asset {
  KESTRIN_REFLECT(Template)

 public:
  template <class V>
  void Fields(V&) {}

  void Load(const Json& j, ReadContext& ctx, const JsonPath& at) override;
  // Builds the tree once without waking it, to report every problem.
  void OnLoaded(AssetLoadContext& ctx) override;

  GameObject* Instantiate(Scene& scene, GameObject* parent = nullptr) const;
  // pos and rot are world space; the root's authored pose is replaced.
  GameObject* Instantiate(Scene& scene, const Vec3& pos, const Quat& rot, GameObject* parent = nullptr) const;

  const Json& node() const { return node_; }

 private:
  Json node_;
};

// Into the current scene.
GameObject* Instantiate(const Template* t, GameObject* parent = nullptr);
GameObject* Instantiate(const Template* t, const Vec3& pos, const Quat& rot, GameObject* parent = nullptr);

}  // namespace engine

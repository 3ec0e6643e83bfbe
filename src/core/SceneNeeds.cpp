/*
 * Collects a scene's unmet needs by asking the components that a dynamic_cast shows to implement
 * SceneNeeds, and prefixes each answer with its object's path. Objects already being destroyed are
 * skipped.
 */
#include "core/SceneNeeds.h"

#include "engine/content/Reflected.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace Kestrin {

std::string ObjectPath(const engine::GameObject* obj) {
  std::string path;
  // Climbs from the object to its root, putting each parent's name in front: Chest, then
  // Camp/Chest. A null object gives an empty path.
  for (const engine::Transform* t = obj ? obj->transform() : nullptr; t; t = t->parent())
    path = path.empty() ? t->gameObject()->name : t->gameObject()->name + "/" + path;
  return path;
}

std::vector<std::string> FindUnmetSceneNeeds(const engine::Scene& scene) {
  std::vector<std::string> out;
  scene.ForEachObject([&](engine::GameObject* obj) {
    if (obj->IsDestroying()) return;
    for (const auto& c : obj->components()) {
      const auto* needs = dynamic_cast<const SceneNeeds*>(c.get());
      if (!needs) continue;
      std::vector<std::string> missing;
      needs->CheckSceneNeeds(missing);
      for (const std::string& m : missing) out.push_back(ObjectPath(obj) + ": " + c->TypeName() + " needs " + m);
    }
  });
  return out;
}

}  // namespace Kestrin

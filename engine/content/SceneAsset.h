#pragma once
// A scene file: {"kind": "Scene", "name": "island", "objects": [nodes]}, and
// the build list naming the scenes in build-index order:
// {"kind": "SceneList", "name": "build", "scenes": ["menu", "island"]}.

#include <string>
#include <vector>

#include "engine/content/Asset.h"

namespace engine {

class Scene;

class SceneAsset : public Asset {
  KESTRIN_REFLECT_NAMED(SceneAsset, "Scene")

 public:
  template <class V>
  void Fields(V&) {}

  void Load(const Json& j, ReadContext& ctx, const JsonPath& at) override;
  void OnLoaded(AssetLoadContext& ctx) override;

  // Creates every object of the file in the scene and wakes them. Problems
  // go to the report (or nowhere when it is null).
  void Build(Scene& scene, LoadReport* report) const;
  const Json& objects() const { return objects_; }

  // Validation builds scenes too (slower); the game builds them when loaded.
  static inline bool validate_on_load = false;

 private:
  Json objects_ = Json::array();
};

class SceneList : public Asset {
  KESTRIN_REFLECT(SceneList)

 public:
  std::vector<std::string> scenes;

  template <class V>
  void Fields(V& v) {
    v("scenes", scenes);
  }
  void OnLoaded(AssetLoadContext& ctx) override;
};

}  // namespace engine

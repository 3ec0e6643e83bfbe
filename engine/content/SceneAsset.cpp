/*
 * Keeps a scene's node list as raw JSON until a Scene is there to receive it. Load stores the
 * list, OnLoaded can try it out in a throwaway scene, and Build puts the same nodes into a real
 * one. Both hand the nodes to a TreeBuilder and end with Finish, which must follow the last node.
 */
#include "engine/content/SceneAsset.h"

#include "engine/content/AssetDatabase.h"
#include "engine/content/ObjectTree.h"
#include "engine/content/Serialize.h"
#include "engine/scene/Scene.h"

namespace engine {

KESTRIN_REFLECT_IMPL(SceneAsset)
KESTRIN_REFLECT_IMPL(SceneList)

void SceneAsset::Load(const Json& j, ReadContext& ctx, const JsonPath& at) {
  auto it = j.find("objects");
  if (it != j.end()) {
    if (it->is_array())
      objects_ = *it;
    else
      ctx.Error(JsonPath(at, "objects"), "expected a list of nodes, got " + DescribeJson(*it));
  }
  // Fields is empty for this class, so stray keys are caught here; "$" and "//" keys pass
  // unreported.
  for (auto m = j.begin(); m != j.end(); ++m) {
    const std::string& key = m.key();
    if (key == "kind" || key == "name" || key == "objects" || key[0] == '$' || key.rfind("//", 0) == 0) continue;
    ctx.Warning(JsonPath(at, key), "unknown field \"" + key + "\"");
  }
}

void SceneAsset::OnLoaded(AssetLoadContext& ctx) {
  if (!validate_on_load) return;
  // Declared before the builder, which holds a reference to it and so must be destroyed first.
  Scene scratch("validation");
  TreeBuilder builder(scratch, ctx.db, &ctx.report, true);
  for (size_t i = 0; i < objects_.size(); ++i)
    builder.BuildSceneNode(objects_[i], source_file, JsonPointerAppend(JsonPointerAppend(source_pointer, "objects"), i));
  builder.Finish(false);
}

void SceneAsset::Build(Scene& scene, LoadReport* report) const {
  TreeBuilder builder(scene, AssetDatabase::Main(), report, false);
  for (size_t i = 0; i < objects_.size(); ++i)
    builder.BuildSceneNode(objects_[i], source_file, JsonPointerAppend(JsonPointerAppend(source_pointer, "objects"), i));
  builder.Finish();
}

void SceneList::OnLoaded(AssetLoadContext& ctx) {
  for (size_t i = 0; i < scenes.size(); ++i) {
    if (!ctx.db.Find<SceneAsset>(scenes[i]))
      ctx.report.Error(source_file, JsonPointerAppend(JsonPointerAppend(source_pointer, "scenes"), i),
                       "no Scene named \"" + scenes[i] + "\"");
  }
}

}  // namespace engine

/*
 * Keeps a template as JSON and builds a fresh object tree from it on request. Load stores the
 * node, OnLoaded makes a trial build in a local scene so that problems reach the load report, and
 * each Instantiate hands the template to a new TreeBuilder. The free functions at the end supply
 * the current scene.
 */
#include "engine/content/Template.h"

#include "engine/content/AssetDatabase.h"
#include "engine/content/ObjectTree.h"
#include "engine/content/Serialize.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace engine {

KESTRIN_REFLECT_IMPL(Template)

void Template::Load(const Json& j, ReadContext& ctx, const JsonPath& at) {
  node_ = j;
  node_.erase("kind");
}

void Template::OnLoaded(AssetLoadContext& ctx) {
  Scene scratch("validation");
  TreeBuilder builder(scratch, ctx.db, &ctx.report, true);
  builder.BuildTemplate(*this, nullptr);
  builder.Finish(false);
}

GameObject* Template::Instantiate(Scene& scene, GameObject* parent) const {
  TreeBuilder builder(scene, AssetDatabase::Main(), nullptr, false);
  GameObject* obj = builder.BuildTemplate(*this, parent);
  builder.Finish();
  return obj;
}

GameObject* Template::Instantiate(Scene& scene, const Vec3& pos, const Quat& rot, GameObject* parent) const {
  TreeBuilder builder(scene, AssetDatabase::Main(), nullptr, false);
  GameObject* obj = builder.BuildTemplate(*this, parent);
  // Placed before Finish, so that whatever Finish runs sees the final pose.
  if (obj) obj->transform()->SetPositionAndRotation(pos, rot);
  builder.Finish();
  return obj;
}

// Null when the template is null or no scene is current.
GameObject* Instantiate(const Template* t, GameObject* parent) {
  Scene* scene = SceneManager::GetCurrentScene();
  return t && scene ? t->Instantiate(*scene, parent) : nullptr;
}

GameObject* Instantiate(const Template* t, const Vec3& pos, const Quat& rot, GameObject* parent) {
  Scene* scene = SceneManager::GetCurrentScene();
  return t && scene ? t->Instantiate(*scene, pos, rot, parent) : nullptr;
}

}  // namespace engine

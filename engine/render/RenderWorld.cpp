/*
 * Keeps a scene's renderers in an unordered array, in step with the spatial index. Each renderer
 * stores its own slot and the scene it registered in, so a repeated Add does nothing and Remove
 * needs no search of the array.
 */
#include "engine/render/RenderWorld.h"

#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"

namespace engine {

RenderWorld* RenderWorld::Of(Scene* scene) { return scene ? scene->GetOrAddSystem<RenderWorld>() : nullptr; }

RenderWorld* RenderWorld::Current() { return Of(SceneManager::GetCurrentScene()); }

RenderSettings& RenderSettings::Current() {
  if (RenderWorld* w = RenderWorld::Current()) return w->settings;
  static RenderSettings scratch;
  return scratch;
}

Light* RenderWorld::GetSun() const {
  for (Light* l : lights_)
    if (l->light_type == LightType::Directional) return l;
  return nullptr;
}

void RenderWorld::Add(MeshRenderer* r) {
  if (r->registered_in_) return;
  r->registered_in_ = r->scene();
  r->world_index_ = renderers_.size();
  renderers_.push_back(r);
  index_.Add(r);
}

void RenderWorld::MeshChanged(MeshRenderer* r) {
  if (r->registered_in_) index_.MeshChanged(r);
}

void RenderWorld::Remove(MeshRenderer* r) {
  // The slot must still hold r before anything is changed.
  if (!r->registered_in_ || r->world_index_ >= renderers_.size() || renderers_[r->world_index_] != r) return;
  MeshRenderer* last = renderers_.back();
  // The last renderer fills the hole and learns its new slot; if r is itself last, this changes
  // nothing before the pop.
  renderers_[r->world_index_] = last;
  last->world_index_ = r->world_index_;
  renderers_.pop_back();
  r->registered_in_ = nullptr;
  index_.Remove(r);
}

}  // namespace engine

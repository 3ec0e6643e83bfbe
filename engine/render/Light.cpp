/*
 * Lists a light in its scene's RenderWorld while enabled, and remembers that scene so that
 * OnDisable removes it from the same world.
 */
#include "engine/render/Light.h"

#include "engine/content/Serialize.h"
#include "engine/render/RenderWorld.h"

namespace engine {

KESTRIN_REFLECT_IMPL(Light)


void Light::OnEnable() {
  if (RenderWorld* w = RenderWorld::Of(scene())) {
    w->AddTo(w->lights_, static_cast<Light*>(this));
    registered_in_ = scene();
  }
}

void Light::OnDisable() {
  if (RenderWorld* w = RenderWorld::Of(registered_in_)) w->RemoveFrom(w->lights_, static_cast<Light*>(this));
  registered_in_ = nullptr;
}

}  // namespace engine

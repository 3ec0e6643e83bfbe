/*
 * On waking, copies its settings over those of its scene's RenderWorld, if there is one.
 */
#include "engine/render/Environment.h"

#include "engine/content/Serialize.h"
#include "engine/render/RenderWorld.h"

namespace engine {

KESTRIN_REFLECT_IMPL(Environment)


void Environment::Awake() {
  if (RenderWorld* w = RenderWorld::Of(scene())) w->settings = settings;
}

}  // namespace engine

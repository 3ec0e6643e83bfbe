#include "engine/render/Environment.h"

#include "engine/render/RenderWorld.h"

namespace engine {

void Environment::Awake() {
  if (RenderWorld* w = RenderWorld::Of(scene())) w->settings = settings;
}

}  // namespace engine

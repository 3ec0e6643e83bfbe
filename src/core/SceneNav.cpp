/*
 * Forwards scene requests to engine::SceneManager and keeps no state of its own; only the
 * current-scene lookup adds logic, turning a null scene into an empty name.
 */
#include "core/SceneNav.h"

#include "engine/scene/SceneManager.h"

namespace Kestrin {

void SceneNav::GoTo(const std::string& scene) { engine::SceneManager::GoTo(scene); }

std::string SceneNav::GetCurrentScene() {
  engine::Scene* s = engine::SceneManager::GetCurrentScene();
  return s ? s->name() : std::string();
}

bool SceneNav::DoSceneExist(const std::string& scene) { return engine::SceneManager::DoSceneExist(scene); }

void SceneNav::RestartLevel() { engine::SceneManager::RestartLevel(); }

}  // namespace Kestrin

/*
 * Holds the one current scene and swaps it for another, either at once or at the start of the next
 * Step. GoTo merely records a name; Step hands it to LoadNow, which replaces the scene, builds the
 * content into it and raises onSceneLoaded.
 */
#include "engine/scene/SceneManager.h"

#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneAsset.h"
#include "engine/core/Time.h"
#include "engine/platform/PlatformServices.h"

namespace engine {

namespace {
std::unique_ptr<Scene> g_current;
std::string g_pending;
bool g_has_pending = false;
}  // namespace

Scene* SceneManager::GetCurrentScene() { return g_current.get(); }

bool SceneManager::DoSceneExist(const std::string& name) {
  return AssetDatabase::Main().Find<SceneAsset>(name) != nullptr;
}

std::vector<std::string> SceneManager::GetBuildList() {
  auto lists = AssetDatabase::Main().GetAll<SceneList>();
  // Only the first SceneList counts. Without one the list is empty, so GetBuildIndex gives -1 and
  // GoTo by index fails.
  return lists.empty() ? std::vector<std::string>{} : lists.front()->scenes;
}

int SceneManager::GetBuildIndex(const std::string& name) {
  auto list = GetBuildList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return static_cast<int>(i);
  return -1;
}

bool SceneManager::GoTo(const std::string& name) {
  if (!DoSceneExist(name)) return false;
  g_pending = name;
  g_has_pending = true;
  return true;
}

bool SceneManager::GoTo(int build_index) {
  auto list = GetBuildList();
  if (build_index < 0 || build_index >= static_cast<int>(list.size())) return false;
  return GoTo(list[static_cast<size_t>(build_index)]);
}

void SceneManager::RestartLevel() {
  // Does nothing for a scene whose name is not in the content, as GoTo refuses it.
  if (g_current) GoTo(g_current->name());
}

bool SceneManager::HasPendingChange() { return g_has_pending; }

// While the old scene's callbacks run, GetCurrentScene already returns null, because reset clears
// the pointer before deleting.
void SceneManager::Replace(std::unique_ptr<Scene> next) {
  // The old scene is torn down completely before the new one wakes.
  if (g_current) g_current.reset();
  g_current = std::move(next);
  Time::ResetSceneClock();
}

Scene* SceneManager::LoadNow(const std::string& name) {
  const SceneAsset* asset = AssetDatabase::Main().Find<SceneAsset>(name);
  if (!asset) return nullptr;
  // Cleared before the old scene goes, so a GoTo made by a callback during the change stands and
  // is applied by the next Step.
  g_has_pending = false;
  Replace(std::make_unique<Scene>(name));
  LoadReport report;
  report.log_immediately = true;
  asset->Build(*g_current, &report);
  onSceneLoaded.Raise(g_current.get());
  return g_current.get();
}

Scene* SceneManager::CreateScene(const std::string& name) {
  g_has_pending = false;
  Replace(std::make_unique<Scene>(name));
  onSceneLoaded.Raise(g_current.get());
  return g_current.get();
}

void SceneManager::Unload() {
  g_has_pending = false;
  g_current.reset();
}

void SceneManager::Step(float unscaled_dt) {
  // Downloads and background jobs that finished since the last frame.
  PlatformServices::Poll();
  if (g_has_pending) {
    // Cleared even if the load then fails, so a missing scene is not retried every frame.
    g_has_pending = false;
    LoadNow(g_pending);
  }
  if (g_current) {
    g_current->Step(unscaled_dt);
  } else {
    // The frame clock still advances when there is no scene to do it.
    Time::BeginFrame(unscaled_dt);
  }
}

}  // namespace engine

#pragma once
// The current scene and scene changes. A change asked for during a frame
// happens between frames; process-wide state (the saved game, definition
// registries) survives it.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Event.h"
#include "engine/scene/Scene.h"

namespace engine {

class LoadReport;

class SceneManager {
 public:
  static Scene* GetCurrentScene();
  static bool DoSceneExist(const std::string& name);
  // Scene names in build-index order (the content's SceneList).
  static std::vector<std::string> GetBuildList();
  static int GetBuildIndex(const std::string& name);  // -1 when not listed

  // Scheduled for the start of the next frame; false when no such scene.
  static bool GoTo(const std::string& name);
  static bool GoTo(int build_index);
  static void RestartLevel();
  static bool HasPendingChange();

  // Replaces the current scene at once with the named content scene; null
  // when it does not exist. Problems in the file go to the log.
  static Scene* LoadNow(const std::string& name);
  // An empty scene made current at once (tests, generated worlds).
  static Scene* CreateScene(const std::string& name);
  static void Unload();

  // One frame: apply a pending change, then step the current scene.
  static void Step(float unscaled_dt);

  static inline Event<Scene*> onSceneLoaded;

 private:
  static void Replace(std::unique_ptr<Scene> next);
};

}  // namespace engine

#pragma once
// The game's face of the engine's scene loading.

#include <string>

namespace Kestrin {

class SceneNav {
 public:
  // Replaces the current scene with the named one at the start of the next frame.
  static void GoTo(const std::string& scene);
  static std::string GetCurrentScene();  // "" without a scene
  static bool DoSceneExist(const std::string& scene);
  static void RestartLevel();
};

}  // namespace Kestrin

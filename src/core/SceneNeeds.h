#pragma once
// A placed feature that only works with others in its scene (a chest needs
// its player's storage panel, a player needs its HUD) says what it is
// missing, so that a scene cannot ship with a feature left unwired: the
// shipped-scene check walks every component of every built scene and asks.

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace Kestrin {

class SceneNeeds {
 public:
  virtual ~SceneNeeds() = default;
  // Appends one line per missing piece, saying what is needed ("a StoragePanel
  // for player 0"); nothing when all is there.
  virtual void CheckSceneNeeds(std::vector<std::string>& missing) const = 0;
};

// "path/of/object: Class needs ..." for every unmet need of the scene's
// components, active or not.
std::vector<std::string> FindUnmetSceneNeeds(const engine::Scene& scene);

// The object's path from its scene root ("Camp/Chest").
std::string ObjectPath(const engine::GameObject* obj);

}  // namespace Kestrin

#pragma once
// The F1 debug window: frames per second, frame time and the renderer's draw
// calls, the scene tree, the selected object's components with
// their fields (through reflection; an Animator adds its current states,
// normalised times and parameters), and a window for each InspectorSection
// of the scene (the game's saved state).

#include <nlohmann/json_fwd.hpp>

#include "engine/input/KeyCode.h"
#include "engine/scene/Object.h"

namespace engine {

class Component;
class GameObject;
class Scene;

class DebugInspector {
 public:
  static inline bool visible = false;
  static inline KeyCode toggle_key = KeyCode::F1;

  // Draws the window into the current UI frame.
  static void Draw(Scene* scene);

  static void Select(GameObject* obj);
  static GameObject* selected();

  // What the window shows, as data.
  static nlohmann::json DescribeComponent(const Component& component);
  static nlohmann::json DescribeObject(const GameObject& obj);
};

}  // namespace engine

#pragma once
// Binds the push button on its object to a command of a UICommandTarget:
// the `target` object's, or, without one, the nearest one above the button
// (itself included) that knows the command. A button whose command nobody
// answers is named by the shipped-scene check.

#include <string>

#include "core/SceneNeeds.h"
#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace Kestrin {

class UICommandTarget;

class ButtonCommand : public engine::Component, public SceneNeeds {
  KESTRIN_REFLECT(ButtonCommand)

 public:
  engine::Ref<engine::GameObject> target;  // optional
  std::string command;
  std::string argument;

  template <class V>
  void Fields(V& v) {
    v("target", target);
    v("command", command);
    v("argument", argument);
  }

  // Runs the command now; false when no target answers it.
  bool Run();
  UICommandTarget* FindTarget() const;

  void Start() override;
  void CheckSceneNeeds(std::vector<std::string>& missing) const override;
};

}  // namespace Kestrin

/*
 * Turns a button click into a named command on another component. The click calls Run, which looks
 * the target up anew each time through FindTarget. The scene check uses the same lookup, so it
 * reports the buttons that would fail when clicked.
 */
#include "ui/ButtonCommand.h"

#include "engine/content/Serialize.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "ui/UICommandTarget.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ButtonCommand)

namespace {
UICommandTarget* Answering(engine::GameObject* obj, const std::string& command) {
  // The first component in the object's order that knows the command wins.
  for (const auto& c : obj->components())
    if (auto* t = dynamic_cast<UICommandTarget*>(c.get()); t && t->HasUICommand(command)) return t;
  return nullptr;
}
}  // namespace

void ButtonCommand::Start() {
  if (engine::Button* button = GetComponent<engine::Button>())
    button->onClick.Subscribe(this, [this] { Run(); });
}

UICommandTarget* ButtonCommand::FindTarget() const {
  if (command.empty()) return nullptr;
  // A set target is final: if it doesn't know the command, the parents are not searched.
  if (engine::GameObject* t = target.get()) return Answering(t, command);
  for (engine::GameObject* obj = gameObject(); obj; obj = obj->parent())
    if (UICommandTarget* found = Answering(obj, command)) return found;
  return nullptr;
}

bool ButtonCommand::Run() {
  UICommandTarget* t = FindTarget();
  if (!t) {
    engine::Log::Warning(ObjectPath(gameObject()) + ": nothing answers the button command \"" + command + "\"");
    return false;
  }
  return t->RunUICommand(command, argument);
}

void ButtonCommand::CheckSceneNeeds(std::vector<std::string>& missing) const {
  if (!FindTarget()) missing.push_back("a target that answers \"" + command + "\"");
}

}  // namespace Kestrin

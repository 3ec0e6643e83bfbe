/*
 * Shows the fx object for a while when the character holding this item announces the animation
 * named in anim. Start hides the effect and subscribes to the character's onTriggerAnim, OnAnim
 * filters by name, and ShowFor switches the effect on and off again.
 */
#include "render/ItemAnimFX.h"

#include "engine/content/Serialize.h"
#include "engine/scene/GameObject.h"
#include "player/EquipItem.h"
#include "player/PlayerCharacter.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ItemAnimFX)

void ItemAnimFX::Start() {
  if (engine::GameObject* obj = fx.get()) obj->SetActive(false);
  item = GetComponent<EquipItem>();
  PlayerCharacter* character = item ? item->GetCharacter() : nullptr;
  // Without a character nothing is subscribed, and character_ stays empty, so OnDestroy has
  // nothing to undo.
  if (!character) return;
  character_ = character;
  token_ = character->onTriggerAnim.Subscribe(
      this, [this](const std::string& name, float duration) { OnAnim(name, duration); });
}

void ItemAnimFX::OnDestroy() {
  if (PlayerCharacter* character = character_.get()) character->onTriggerAnim.Unsubscribe(token_);
  character_ = nullptr;
}

void ItemAnimFX::OnAnim(const std::string& name, float duration) {
  if (name == anim) StartRoutine(ShowFor(duration));
}

engine::Routine ItemAnimFX::ShowFor(float duration) {
  if (engine::GameObject* obj = fx.get()) obj->SetActive(true);
  // Effects count real time, also while the game is slowed.
  co_await engine::WaitForSecondsRealtime(duration);
  // Looked up again, since the effect object may be gone after the wait.
  if (engine::GameObject* obj = fx.get()) obj->SetActive(false);
}

}  // namespace Kestrin

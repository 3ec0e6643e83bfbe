/*
 * Springs once on contact and stays sprung until Activate. Contacts pass through OnTriggerEnter,
 * which lets through creatures of the target group, to Trigger, which checks building and delay,
 * then applies wear and damage.
 */
#include "world/Trap.h"

#include "core/WorldRecords.h"
#include "creatures/Character.h"
#include "data/ConstructionData.h"
#include "data/GroupData.h"
#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "world/Buildable.h"
#include "world/Construction.h"
#include "world/Destructible.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(Trap)

namespace {
constexpr float kArmDelay = 2.f;  // a freshly set trap does not snap at once
}

void Trap::Start() {
  construct = GetComponent<Construction>();
  buildable = GetComponent<Buildable>();
  ShowModels();
}

void Trap::Update() { trigger_timer += engine::Time::unscaled_delta_time; }

void Trap::OnTriggerEnter(engine::Collider* other) {
  if (triggered || !other) return;
  // Only a creature's selectable has a Character; the player has none.
  Selectable* select = other->gameObject()->GetComponentInParent<Selectable>();
  Character* character = select ? select->GetCharacter() : nullptr;
  if (!character) return;
  if (target_group && !character->HasGroup(target_group)) return;
  Trigger(character);
}

void Trap::Trigger(Character* triggerer) {
  // Other code can call Trigger directly, so triggered is tested here again. The timer must exceed
  // the delay: at exactly 2 seconds nothing happens yet.
  if ((buildable && buildable->IsBuilding()) || triggered || trigger_timer <= kArmDelay) return;
  triggered = true;
  ShowModels();
  // Wear needs a saved record as well as data that counts durability in uses; each snap then costs
  // one use.
  if (BuiltConstructionData* record = construct ? construct->SaveData() : nullptr)
    if (construct->data && construct->data->durability_type == DurabilityType::UsageCount) record->durability -= 1.f;
  if (Destructible* destruct = triggerer ? triggerer->GetDestructible() : nullptr) destruct->TakeDamage(damage);
}

void Trap::Activate() {
  if (!triggered) return;
  triggered = false;
  ShowModels();
  // Restarts the arm delay, which Update counts in unscaled time.
  trigger_timer = 0.f;
}

void Trap::ShowModels() {
  if (active_model) active_model->SetActive(!triggered);
  if (triggered_model) triggered_model->SetActive(triggered);
}

}  // namespace Kestrin

/*
 * Picks the right factory or counter from the runtime type of a definition. Counting knows craft
 * and spawn definitions, while Create also accepts a loot roll.
 */
#include "world/SObject.h"

#include <limits>

#include "data/CraftData.h"
#include "data/ItemData.h"
#include "data/LootData.h"
#include "data/SpawnData.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "world/Craftable.h"
#include "world/Item.h"
#include "world/Spawnable.h"

namespace Kestrin {

int SObject::CountSceneObjects(const IdData* data) {
  // An infinite range lifts the distance limit, so the position passed has no effect.
  return CountSceneObjects(data, engine::vec3::zero, std::numeric_limits<float>::infinity());
}

int SObject::CountSceneObjects(const IdData* data, const engine::Vec3& pos, float range) {
  // A null definition fails both casts and counts as 0.
  if (const auto* craft = dynamic_cast<const CraftData*>(data)) return Craftable::CountSceneObjects(craft, pos, range);
  if (const auto* spawn = dynamic_cast<const SpawnData*>(data)) return Spawnable::CountInRange(spawn, pos, range);
  return 0;
}

engine::GameObject* SObject::Create(SData* data, const engine::Vec3& pos) {
  if (auto* craft = dynamic_cast<CraftData*>(data)) return Craftable::Create(craft, pos);
  if (auto* spawn = dynamic_cast<SpawnData*>(data)) return Spawnable::Create(spawn, pos);
  if (auto* roll = dynamic_cast<LootData*>(data)) {
    // A probability of 0.25 succeeds about one time in four. A successful roll without an item
    // still creates nothing.
    if (engine::Random::Value() > roll->probability || !roll->item) return nullptr;
    Item* item = Item::Create(roll->item, pos, roll->quantity);
    return item ? item->gameObject() : nullptr;
  }
  return nullptr;
}

}  // namespace Kestrin

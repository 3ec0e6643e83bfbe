/*
 * Keeps the registry shared by items, constructions, plants and creatures, and answers queries
 * over it by id, by group and by craftability. Load replaces the whole registry, so the queries
 * see what the last call found, less any definitions freed since. Group queries return new vectors
 * of pointers to the registered definitions, not copies of them. GetCraftCost turns a recipe's
 * flat lists into counts.
 */
#include "data/CraftData.h"

#include <algorithm>

#include "data/CharacterData.h"
#include "data/ConstructionData.h"
#include "data/GroupData.h"
#include "data/ItemData.h"
#include "data/PlantData.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Serialize.h"
#include "engine/ui/Sprite.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(SData)
KESTRIN_REFLECT_IMPL(IdData)
KESTRIN_REFLECT_IMPL(CraftData)

// A registry never keeps a definition its database has freed.
CraftData::~CraftData() { EraseDefinition(craft_data, this); }

void CraftData::Load(const std::string& folder) {
  craft_data = engine::AssetDatabase::Main().GetAll<CraftData>(folder);
}

CraftData* CraftData::Get(const std::string& id) {
  // Ids are compared across all four kinds, so an item and a plant sharing an id resolve to
  // whichever was loaded first.
  for (CraftData* d : craft_data)
    if (d->id == id) return d;
  return nullptr;
}

std::vector<CraftData*> CraftData::GetAllInGroup(const GroupData* group) {
  std::vector<CraftData*> out;
  for (CraftData* d : craft_data)
    if (d->HasGroup(group)) out.push_back(d);
  return out;
}

std::vector<CraftData*> CraftData::GetAllCraftableInGroup(
    const std::function<bool(const std::string&)>& is_unlocked, const GroupData* group) {
  std::vector<CraftData*> out;
  for (CraftData* d : craft_data) {
    if (d->craft_quantity <= 0 || !d->HasGroup(group)) continue;
    // An empty is_unlocked is allowed and means that nothing is unlocked; calling it unchecked
    // would throw.
    if (d->craftable || (is_unlocked && is_unlocked(d->id))) out.push_back(d);
  }
  return out;
}

bool CraftData::HasGroup(const GroupData* group) const {
  for (const GroupData* g : groups)
    if (g == group) return true;
  return false;
}

// One shared group is enough; an empty list matches nothing.
bool CraftData::HasGroup(const std::vector<GroupData*>& other_groups) const {
  for (const GroupData* g : other_groups)
    if (HasGroup(g)) return true;
  return false;
}

// These casts give null when the definition is of another kind, so callers can use them as a type
// test.
ItemData* CraftData::GetItem() { return dynamic_cast<ItemData*>(this); }
ConstructionData* CraftData::GetConstruction() { return dynamic_cast<ConstructionData*>(this); }
PlantData* CraftData::GetPlant() { return dynamic_cast<PlantData*>(this); }
CharacterData* CraftData::GetCharacter() { return dynamic_cast<CharacterData*>(this); }
const ItemData* CraftData::GetItem() const { return dynamic_cast<const ItemData*>(this); }
const ConstructionData* CraftData::GetConstruction() const { return dynamic_cast<const ConstructionData*>(this); }
const PlantData* CraftData::GetPlant() const { return dynamic_cast<const PlantData*>(this); }
const CharacterData* CraftData::GetCharacter() const { return dynamic_cast<const CharacterData*>(this); }

CraftCostData CraftData::GetCraftCost() const {
  CraftCostData cost;
  // Each entry adds one unit: a list of wood, wood, stone becomes wood 2, stone 1. Add skips null
  // entries.
  for (ItemData* item : craft_items) cost.craft_items.Add(item);
  for (GroupData* group : craft_fillers) cost.craft_fillers.Add(group);
  for (CraftData* req : craft_requirements) cost.craft_requirements.Add(req);
  if (craft_near) cost.craft_near = craft_near;
  return cost;
}

}  // namespace Kestrin

/*
 * General calls on a craftable are routed here to the code of its kind. Destroy chooses by the
 * object's components and class, while the creation, counting and listing calls choose by which
 * getter of the definition returns non-null. Create stops at the first kind that matches; the
 * counts and the list go through all four kinds and add up what they find.
 */
#include "world/Craftable.h"

#include <limits>

#include "creatures/Character.h"
#include "data/CharacterData.h"
#include "data/ConstructionData.h"
#include "data/ItemData.h"
#include "data/PlantData.h"
#include "engine/scene/Scene.h"
#include "world/Construction.h"
#include "world/Destructible.h"
#include "world/Item.h"
#include "world/Plant.h"
#include "world/Selectable.h"

namespace Kestrin {

namespace {
// A plant made by definition keeps the stage its template shows.
constexpr int kTemplateStage = -1;
}  // namespace

// A kind that overrides Awake or OnDestroy has to call these versions too, or it has no cselect
// and its place in the registry is not kept.
void Craftable::Awake() {
  cselect = GetComponent<Selectable>();
  craftable_list_.Join(this);
}

void Craftable::OnDestroy() { craftable_list_.Leave(); }

void Craftable::Destroy() {
  // The Destructible is tested first, so an item or a construction that has one dies through Kill,
  // loot included.
  if (Destructible* destruct = GetComponent<Destructible>()) {
    destruct->Kill();
  } else if (Item* item = dynamic_cast<Item*>(this)) {
    item->DestroyItem();
  } else if (Construction* construction = dynamic_cast<Construction*>(this)) {
    construction->Kill();  // keeps its save record in step even without a selectable
  } else if (cselect) {
    cselect->Destroy();
  } else {
    engine::Destroy(gameObject());
  }
}

Craftable* Craftable::GetNearest(const engine::Vec3& pos, float range) {
  return engine::Registry<Craftable>::Nearest(pos, range);
}

engine::GameObject* Craftable::Create(CraftData* data, const engine::Vec3& pos) {
  if (!data) return nullptr;
  if (ItemData* item = data->GetItem()) {
    Item* created = Item::Create(item, pos, 1);
    // A failed creation ends the call with null; the later kinds are not tried.
    return created ? created->gameObject() : nullptr;
  }
  if (PlantData* plant = data->GetPlant()) {
    // Loot is different: Destructible::SpawnLoot starts its plants at stage 0.
    Plant* created = Plant::Create(plant, pos, kTemplateStage);
    return created ? created->gameObject() : nullptr;
  }
  if (ConstructionData* construction = data->GetConstruction()) {
    Construction* created = Construction::Create(construction, pos);
    return created ? created->gameObject() : nullptr;
  }
  if (CharacterData* creature = data->GetCharacter()) {
    Character* created = Character::Create(creature, pos);
    return created ? created->gameObject() : nullptr;
  }
  return nullptr;
}

int Craftable::CountSceneObjects(const CraftData* data) {
  // A finite distance is below infinity, so the centre passed here does not affect the count.
  return CountSceneObjects(data, engine::vec3::zero, std::numeric_limits<float>::infinity());
}

int Craftable::CountSceneObjects(const CraftData* data, const engine::Vec3& pos, float range) {
  if (!data) return 0;
  int n = 0;
  if (const CharacterData* creature = data->GetCharacter()) n += Character::CountInRange(creature, pos, range);
  if (const PlantData* plant = data->GetPlant()) n += Plant::CountInRange(plant, pos, range);
  if (const ConstructionData* construction = data->GetConstruction())
    n += Construction::CountInRange(construction, pos, range);
  if (const ItemData* item = data->GetItem()) n += Item::CountInRange(item, pos, range);
  return n;
}

std::vector<engine::GameObject*> Craftable::GetAllObjectsOf(const CraftData* data) {
  // The list is a separate vector, so creating or destroying objects while walking it does not
  // change its length. Its pointers own nothing.
  std::vector<engine::GameObject*> out;
  if (!data) return out;
  if (const ItemData* item = data->GetItem())
    for (Item* i : Item::GetAllOf(item)) out.push_back(i->gameObject());
  if (const PlantData* plant = data->GetPlant())
    for (Plant* p : Plant::GetAllOf(plant)) out.push_back(p->gameObject());
  if (const ConstructionData* construction = data->GetConstruction())
    for (Construction* c : Construction::GetAllOf(construction)) out.push_back(c->gameObject());
  if (const CharacterData* creature = data->GetCharacter())
    for (Character* c : Character::GetAllOf(creature)) out.push_back(c->gameObject());
  return out;
}

}  // namespace Kestrin

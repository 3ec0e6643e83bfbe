/*
 * Keeps construction definitions in a list, in load order, and in a map from id to definition that
 * makes lookups cheap. Load rebuilds both, and the destructor keeps them in step as definitions
 * are freed.
 */
#include "data/ConstructionData.h"

#include <algorithm>

#include "data/GroupData.h"
#include "data/ItemData.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/ui/Sprite.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ConstructionData)

ConstructionData::~ConstructionData() {
  EraseDefinition(construction_data, this);
  auto it = construction_dict_.find(id);
  // With duplicate ids the map may point to another definition, which must stay findable.
  if (it == construction_dict_.end() || it->second != this) return;
  construction_dict_.erase(it);
  // A later definition of the same id is found from now on.
  for (ConstructionData* d : construction_data)
    if (d->id == id) {
      construction_dict_.emplace(id, d);
      break;
    }
}

void ConstructionData::Load(const std::string& folder) {
  construction_data = engine::AssetDatabase::Main().GetAll<ConstructionData>(folder);
  construction_dict_.clear();
  // emplace leaves an existing key alone, so the first definition of an id wins.
  for (ConstructionData* d : construction_data) construction_dict_.emplace(d->id, d);
}

// The decay pass asks for every construction's definition every frame.
ConstructionData* ConstructionData::Get(const std::string& construction_id) {
  auto it = construction_dict_.find(construction_id);
  return it == construction_dict_.end() ? nullptr : it->second;
}

bool ConstructionData::HasDurability() const {
  // A durability under 0.1 counts as none: 0.05 gives false even with Spoilage set.
  return durability_type != DurabilityType::None && durability >= 0.1f;
}

}  // namespace Kestrin

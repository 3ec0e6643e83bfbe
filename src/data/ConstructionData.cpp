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

ConstructionData::~ConstructionData() { EraseDefinition(construction_data, this); }

void ConstructionData::Load(const std::string& folder) {
  construction_data = engine::AssetDatabase::Main().GetAll<ConstructionData>(folder);
}

ConstructionData* ConstructionData::Get(const std::string& construction_id) {
  for (ConstructionData* d : construction_data)
    if (d->id == construction_id) return d;
  return nullptr;
}

bool ConstructionData::HasDurability() const {
  return durability_type != DurabilityType::None && durability >= 0.1f;
}

}  // namespace Kestrin

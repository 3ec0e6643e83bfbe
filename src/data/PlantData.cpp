/*
 * Keeps the plant definitions in a list that Load replaces and Get searches by id, and chooses the
 * template for a growth stage.
 */
#include "data/PlantData.h"

#include <algorithm>

#include "data/GroupData.h"
#include "data/ItemData.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/ui/Sprite.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(PlantData)

PlantData::~PlantData() { EraseDefinition(plant_data, this); }

void PlantData::Load(const std::string& folder) {
  plant_data = engine::AssetDatabase::Main().GetAll<PlantData>(folder);
}

PlantData* PlantData::Get(const std::string& id) {
  for (PlantData* d : plant_data)
    if (d->id == id) return d;
  return nullptr;
}

const engine::Template* PlantData::GetStageTemplate(int stage) const {
  // The sign is tested before the cast, which would turn -1 into a huge index. With three stage
  // templates, 0 to 2 read the list and 3 falls back to plant_template.
  if (stage >= 0 && static_cast<size_t>(stage) < growth_stage_templates.size())
    return growth_stage_templates[static_cast<size_t>(stage)];
  return plant_template;
}

}  // namespace Kestrin

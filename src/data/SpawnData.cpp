/*
 * Keeps the spawnable definitions in a list that Load replaces and the destructor prunes.
 */
#include "data/SpawnData.h"

#include <algorithm>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(SpawnData)

SpawnData::~SpawnData() { EraseDefinition(spawn_data, this); }

void SpawnData::Load(const std::string& folder) {
  spawn_data = engine::AssetDatabase::Main().GetAll<SpawnData>(folder);
}

// Scans in list order, so the first of two equal ids wins; an unknown id gives null.
SpawnData* SpawnData::Get(const std::string& id) {
  for (SpawnData* d : spawn_data)
    if (d->id == id) return d;
  return nullptr;
}

}  // namespace Kestrin

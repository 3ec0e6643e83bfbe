/*
 * Keeps the list of loaded creature definitions and searches it by id; a definition takes itself
 * out of the list when it is destroyed.
 */
#include "data/CharacterData.h"

#include <algorithm>

#include "data/GroupData.h"
#include "data/ItemData.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/ui/Sprite.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(CharacterData)

CharacterData::~CharacterData() { EraseDefinition(character_data, this); }

void CharacterData::Load(const std::string& folder) {
  character_data = engine::AssetDatabase::Main().GetAll<CharacterData>(folder);
}

CharacterData* CharacterData::Get(const std::string& character_id) {
  // A linear search: with duplicate ids the first in the list wins.
  for (CharacterData* d : character_data)
    if (d->id == character_id) return d;
  return nullptr;
}

}  // namespace Kestrin

/*
 * Reaches the global settings through the current TheData, yielding null when there is none or no
 * settings are assigned.
 */
#include "data/GameData.h"

#include "data/TheData.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Serialize.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(GameData)

GameData* GameData::Get() {
  TheData* the = TheData::Get();
  return the ? the->data : nullptr;
}

}  // namespace Kestrin

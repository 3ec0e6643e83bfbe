/*
 * Reaches the framework's templates through the current TheData, yielding null when there is none
 * or when no asset is assigned.
 */
#include "data/AssetData.h"

#include "data/TheData.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(AssetData)

AssetData* AssetData::Get() {
  TheData* the = TheData::Get();
  return the ? the->assets : nullptr;
}

}  // namespace Kestrin

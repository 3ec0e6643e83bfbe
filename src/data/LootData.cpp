/*
 * Supplies the reflection implementation for LootData; its fields are listed in the header.
 */
#include "data/LootData.h"

#include "data/ItemData.h"
#include "engine/content/Serialize.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(LootData)

}  // namespace Kestrin

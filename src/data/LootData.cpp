#include "data/LootData.h"

#include "data/ItemData.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(LootData)

}  // namespace Kestrin

/*
 * Instantiates the reflection code of GroupData, whose fields are declared in its header.
 */
#include "data/GroupData.h"

#include "engine/content/Serialize.h"
#include "engine/ui/Sprite.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(GroupData)

}  // namespace Kestrin

/*
 * Holds only the reflection entry of AAction, whose methods are inline.
 */
#include "world/AAction.h"

#include "engine/content/Serialize.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(AAction)

}  // namespace Kestrin

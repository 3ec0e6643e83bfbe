/*
 * Instantiates the reflection code of AttributeData, whose fields are all declared in its header.
 */
#include "data/AttributeData.h"

#include "engine/content/Serialize.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(AttributeData)

}  // namespace Kestrin

/*
 * Expands the reflection macro for EventTrigger in one source file.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/content/Serialize.h"

namespace engine {

KESTRIN_REFLECT_IMPL(EventTrigger)

}  // namespace engine

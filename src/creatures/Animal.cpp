/*
 * Supplies the reflection code for Animal, which has no other code to define.
 */
#include "creatures/Animal.h"

#include "engine/content/Serialize.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(Animal)

}  // namespace Kestrin

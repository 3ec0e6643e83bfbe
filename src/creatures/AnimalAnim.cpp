/*
 * Supplies the reflection code for AnimalAnim, which has no other code to define.
 */
#include "creatures/AnimalAnim.h"

#include "engine/content/Serialize.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(AnimalAnim)

}  // namespace Kestrin

/*
 * Gives the field-less marker component its reflection implementation, and nothing more.
 */
#include "world/WorldRegrowth.h"

#include "engine/content/Serialize.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(WorldRegrowth)

}  // namespace Kestrin

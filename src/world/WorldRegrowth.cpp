#include "world/WorldRegrowth.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(WorldRegrowth)

}  // namespace Kestrin

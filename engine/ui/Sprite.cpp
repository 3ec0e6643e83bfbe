#include "engine/ui/Sprite.h"

#include "engine/content/Serialize.h"

namespace engine {

KESTRIN_REFLECT_IMPL(Sprite)

}  // namespace engine

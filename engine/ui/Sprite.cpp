#include "engine/ui/Sprite.h"

namespace engine {

KESTRIN_REFLECT_IMPL(Sprite)

}  // namespace engine

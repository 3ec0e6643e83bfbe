#include "player/PlayerControlsMouse.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(PlayerControlsMouse)

}  // namespace Kestrin

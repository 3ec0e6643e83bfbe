#include "player/PlayerControlsGamepad.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(PlayerControlsGamepad)

}  // namespace Kestrin

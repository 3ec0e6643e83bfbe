/*
 * Provides the reflection code for a component that holds a player number.
 */
#include "player/PlayerControlsGamepad.h"

#include "engine/content/Serialize.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(PlayerControlsGamepad)

}  // namespace Kestrin

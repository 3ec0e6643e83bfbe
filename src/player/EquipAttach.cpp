/*
 * Looks up the owning character once, in Awake, and keeps the reference for GetCharacter.
 */
#include "player/EquipAttach.h"

#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(EquipAttach)

void EquipAttach::Awake() { character = GetComponentInParent<PlayerCharacter>(); }

}  // namespace Kestrin

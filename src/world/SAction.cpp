/*
 * Tells an action's kind by its dynamic type, so classes derived from AAction or MAction count as
 * well.
 */
#include "world/SAction.h"

#include "engine/content/Serialize.h"
#include "world/AAction.h"
#include "world/MAction.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(SAction)

bool SAction::IsAuto() const { return dynamic_cast<const AAction*>(this) != nullptr; }
bool SAction::IsMerge() const { return dynamic_cast<const MAction*>(this) != nullptr; }

}  // namespace Kestrin

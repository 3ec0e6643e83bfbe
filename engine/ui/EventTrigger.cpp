#include "engine/ui/EventTrigger.h"

namespace engine {

KESTRIN_REFLECT_IMPL(EventTrigger)

}  // namespace engine

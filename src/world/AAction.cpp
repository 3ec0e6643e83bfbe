#include "world/AAction.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(AAction)

}  // namespace Kestrin

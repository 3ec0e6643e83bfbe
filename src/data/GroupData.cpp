#include "data/GroupData.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(GroupData)

}  // namespace Kestrin

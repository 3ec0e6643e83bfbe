#include "data/AttributeData.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(AttributeData)

}  // namespace Kestrin

#include "data/CraftData.h"

namespace Kestrin {

bool CraftData::HasGroup(const GroupData* group) const {
  for (const GroupData* g : groups)
    if (g == group) return true;
  return false;
}

}  // namespace Kestrin

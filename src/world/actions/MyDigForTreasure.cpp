/*
 * Records the finished dig by writing a log line and setting a flag in the stored settings.
 */
#include "world/actions/MyDigForTreasure.h"

#include "data/GroupData.h"
#include "engine/content/Serialize.h"
#include "engine/core/Log.h"
#include "engine/platform/StoredSettings.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(MyDigForTreasure)

void MyDigForTreasure::AfterDig() const {
  engine::Log::Info("Treasure digged");
  engine::StoredSettings::SetInt("ClaimedReward2", 1);
}

}  // namespace Kestrin

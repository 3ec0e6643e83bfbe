#include "world/actions/MyMissionHooks.h"

#include "engine/content/Serialize.h"
#include "engine/core/Log.h"
#include "engine/platform/StoredSettings.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(MyActionFindMap)
KESTRIN_REFLECT_IMPL(MyFindNutGun)
KESTRIN_REFLECT_IMPL(MyFindTreasure)

void MyActionFindMap::DoAction(PlayerCharacter*, Selectable*) const {
  engine::Log::Info("CollectedMap");
  engine::StoredSettings::SetInt("ClaimedReward1", 1);
  // While the map's reward is unclaimed the shell's treasure-dig button
  // shows here (MyGameManager::EnableTreasureDig, which comes with the shell).
}

void MyFindNutGun::DoAction(PlayerCharacter*, Selectable*) const {
  engine::Log::Info("treasurFounded");
  engine::StoredSettings::SetInt("ClaimedReward4", 1);
}

void MyFindTreasure::DoAction(PlayerCharacter*, Selectable*) const {
  engine::Log::Info("treasurFounded");
  engine::StoredSettings::SetInt("ClaimedReward2", 1);
}

}  // namespace Kestrin

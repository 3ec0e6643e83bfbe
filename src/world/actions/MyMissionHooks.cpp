/*
 * Gives the hooks one shared body, which logs and stores the flag under the strings passed in by
 * each constructor. The map's hook runs that body first, so its flag is already set when the
 * shell, if there is one, is asked to enable the dig.
 */
#include "world/actions/MyMissionHooks.h"

#include "engine/content/Serialize.h"
#include "engine/core/Log.h"
#include "engine/platform/StoredSettings.h"
#include "shell/MyGameManager.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(MyActionFindMap)
KESTRIN_REFLECT_IMPL(MyFindNutGun)
KESTRIN_REFLECT_IMPL(MyFindTreasure)

void MyMissionHook::DoAction(PlayerCharacter*, Selectable*) const {
  engine::Log::Info(log_line_);
  engine::StoredSettings::SetInt(reward_key_, 1);
}

void MyActionFindMap::DoAction(PlayerCharacter* character, Selectable* select) const {
  MyMissionHook::DoAction(character, select);
  if (MyGameManager* shell = MyGameManager::Get()) shell->EnableTreasureDig();
}

}  // namespace Kestrin

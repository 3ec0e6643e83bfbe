#include "player/PlayerBuildKey.h"

#include <algorithm>
#include <vector>

#include "core/PlayerCharacterData.h"
#include "core/TheGame.h"
#include "data/ConstructionData.h"
#include "data/GroupData.h"
#include "engine/content/Serialize.h"
#include "engine/input/Input.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterCraft.h"
#include "player/PlayerControlsMouse.h"
#include "world/Buildable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(PlayerBuildKey)

void PlayerBuildKey::Awake() {
  character = GetComponent<PlayerCharacter>();
  craft = GetComponent<PlayerCharacterCraft>();
}

void PlayerBuildKey::Start() {
  if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get())
    mouse->onRightClick.Subscribe(this, [this](engine::Vec3) {
      if (craft && craft->IsBuildMode() && !craft->ClickedBuild()) craft->CancelBuilding();
    });
}

ConstructionData* PlayerBuildKey::NextBuildable(const ConstructionData* after) const {
  if (!craft || !character) return nullptr;
  const PlayerCharacterData* pdata = character->Data();
  const auto learnt = [pdata](const std::string& id) { return pdata && pdata->IsIDUnlocked(id); };
  std::vector<ConstructionData*> recipes;
  for (GroupData* group : craft->GetCraftGroups())
    for (CraftData* data : CraftData::GetAllCraftableInGroup(learnt, group))
      if (ConstructionData* c = data->GetConstruction(); c && std::find(recipes.begin(), recipes.end(), c) == recipes.end())
        recipes.push_back(c);
  auto it = std::find(recipes.begin(), recipes.end(), after);
  it = it == recipes.end() ? recipes.begin() : it + 1;
  for (; it != recipes.end(); ++it)
    if (craft->CanCraft(*it)) return *it;
  return nullptr;
}

void PlayerBuildKey::Update() {
  const TheGame* game = TheGame::Get();
  if (!craft || !character || (game && game->IsPaused()) || !character->IsControlsEnabled()) return;

  // The pointer's floor point is otherwise refreshed only by clicks.
  if (craft->IsBuildMode() && !craft->ClickedBuild() && !TheGame::IsMobile())
    if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get()) mouse->RaycastFloorPos();

  if (!engine::Input::GetKeyDown(build_key) || character->IsDoingAction()) return;
  const CraftData* current = craft->IsBuildMode() ? craft->current_build_data : nullptr;
  ConstructionData* next = NextBuildable(current ? current->GetConstruction() : nullptr);
  craft->CancelCrafting();
  if (next) craft->StartCraftingOrBuilding(next);
}

}  // namespace Kestrin

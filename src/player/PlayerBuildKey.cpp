/*
 * Watches the build key each frame and passes the chosen recipe to the craft component, which
 * holds the build mode state. Update notes the recipe being placed, asks for the next craftable
 * one, cancels the current craft and starts the new one. The recipe list is rebuilt on each
 * request, so a newly unlocked construction appears without any notification. Awake must have
 * found both player components, or the key does nothing.
 */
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
#include "player/PlayerCharacterInventory.h"
#include "data/ItemData.h"
#include "ui/HudMessage.h"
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
      // Once ClickedBuild is true, a right click leaves the build alone.
      if (craft && craft->IsBuildMode() && !craft->ClickedBuild()) craft->CancelBuilding();
    });
}

ConstructionData* PlayerBuildKey::NextBuildable(const ConstructionData* after) const {
  if (!craft || !character) return nullptr;
  const std::vector<ConstructionData*> recipes = KnownConstructions();
  auto it = std::find(recipes.begin(), recipes.end(), after);
  // With recipes A, B, C, the search after A starts at B, and a null or unknown recipe starts at
  // A. After C it ends at once and returns null instead of wrapping round.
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
  // Chosen before the cancel below, which ends build mode and with it the place in the cycle.
  ConstructionData* next = NextBuildable(current ? current->GetConstruction() : nullptr);
  craft->CancelCrafting();
  if (next)
    craft->StartCraftingOrBuilding(next);
  else if (!current)
    if (HudMessage* message = HudMessage::Get(character->player_id)) message->ShowMessage(NothingToBuildMessage());
}

std::vector<ConstructionData*> PlayerBuildKey::KnownConstructions() const {
  std::vector<ConstructionData*> recipes;
  if (!craft || !character) return recipes;
  const PlayerCharacterData* pdata = character->Data();
  // Without player data no recipe counts as learnt.
  const auto learnt = [pdata](const std::string& id) { return pdata && pdata->IsIDUnlocked(id); };
  for (GroupData* group : craft->GetCraftGroups())
    for (CraftData* data : CraftData::GetAllCraftableInGroup(learnt, group))
      if (ConstructionData* c = data->GetConstruction(); c && std::find(recipes.begin(), recipes.end(), c) == recipes.end())
        recipes.push_back(c);
  return recipes;
}

std::string PlayerBuildKey::NothingToBuildMessage() const {
  const std::vector<ConstructionData*> recipes = KnownConstructions();
  if (recipes.empty()) return "Nothing to build yet";
  // What the first construction still lacks, item by item in recipe order.
  const ConstructionData* first = recipes.front();
  const PlayerCharacterInventory* inventory = character ? character->Inventory() : nullptr;
  std::vector<std::pair<ItemData*, int>> needed;
  for (ItemData* item : first->craft_items) {
    if (!item) continue;
    auto it = std::find_if(needed.begin(), needed.end(), [item](const auto& n) { return n.first == item; });
    if (it == needed.end())
      needed.emplace_back(item, 1);
    else
      ++it->second;
  }
  std::string missing;
  for (const auto& [item, count] : needed) {
    // Repeated entries are the amount needed: a recipe of wood, wood, stone with one wood carried
    // gives "1 more wood, 1 more stone".
    const int lacking = count - (inventory ? inventory->CountItem(item) : 0);
    if (lacking <= 0) continue;
    if (!missing.empty()) missing += ", ";
    missing += std::to_string(lacking) + " more " + (item->title.empty() ? item->id : item->title);
  }
  const std::string name = first->title.empty() ? first->id : first->title;
  // The items suffice here, so CanCraft refused for some other reason.
  if (missing.empty()) return "Nothing to build here: " + name + " cannot be built now";
  return "Nothing to build yet. " + name + ": " + missing;
}

}  // namespace Kestrin

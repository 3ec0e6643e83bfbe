/*
 * Turns recipes into results, either after a timed craft or by placing a preview in the world
 * first. Items and creatures go straight to StartCrafting; constructions and plants enter build
 * mode, where the preview is held in current_buildable until StartCraftBuilding begins the same
 * timer. Update ends the timer in CompleteCrafting, which finishes the preview if there is one and
 * otherwise makes the result directly. Costs are checked at the start but paid only on completion,
 * so cancelling needs no refund. At most one craft runs at a time, marked by current_crafting.
 */
#include "player/PlayerCharacterCraft.h"

#include <algorithm>

#include "core/PlayerCharacterData.h"
#include "core/TheGame.h"
#include "creatures/Character.h"
#include "data/AssetData.h"
#include "data/CharacterData.h"
#include "data/ConstructionData.h"
#include "data/CraftData.h"
#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "data/PlantData.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "player/PlayerControls.h"
#include "render/TheAudio.h"
#include "ui/ActionProgress.h"
#include "ui/ItemSlotPanel.h"
#include "ui/PlayerUI.h"
#include "world/Buildable.h"
#include "world/Construction.h"
#include "world/CraftStation.h"
#include "world/Craftable.h"
#include "world/Item.h"
#include "world/Plant.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(PlayerCharacterCraft)

namespace {
constexpr float kCraftVolume = 0.8f;
constexpr float kKeyBuildDelay = 0.5f;  // the key that opened build mode must not place at once
constexpr float kProgressMinDuration = 0.1f;
constexpr float kInstantDuration = 0.01f;
constexpr float kBuiltHoldDuration = 1.f;

void PlayCraftSound(engine::AudioClip* clip) {
  if (TheAudio* audio = TheAudio::Get(); audio && clip) audio->PlaySFX("craft", clip, kCraftVolume);
}
}  // namespace

// ---- lifecycle ---------------------------------------------------------------------------

void PlayerCharacterCraft::Awake() { character = GetComponent<PlayerCharacter>(); }

void PlayerCharacterCraft::Start() {
  // Deselecting in the HUD abandons build mode.
  if (PlayerUI* hud = character ? PlayerUI::Get(character->player_id) : nullptr)
    hud->onCancelSelection.Subscribe(this, [this] { CancelBuilding(); });
}

void PlayerCharacterCraft::OnDestroy() {
  // A preview nobody places any more must not stay in the world.
  if (Buildable* preview = current_buildable.get()) engine::Destroy(preview->gameObject());
  if (engine::GameObject* indicator = craft_progress.get()) engine::Destroy(indicator);
}

void PlayerCharacterCraft::Update() {
  const TheGame* game = TheGame::Get();
  if ((game && game->IsPaused()) || !character || character->IsDead()) return;

  build_timer += engine::Time::delta_time;
  craft_timer += engine::Time::delta_time;

  if (const PlayerControls* controls = PlayerControls::Get(character->player_id))
    if (controls->IsPressUICancel() || controls->IsPressPause()) CancelBuilding();

  // Movement is tested before completion, so a step taken in the frame in which the time runs out
  // still cancels the craft.
  if (current_crafting && character->IsMoving()) CancelCrafting();
  if (current_crafting && craft_timer > current_crafting->craft_duration) CompleteCrafting();
}

PlayerCharacterData* PlayerCharacterCraft::Data() const { return character ? character->Data() : nullptr; }

// ---- costs -------------------------------------------------------------------------------

void PlayerCharacterCraft::AddCraftCostItemsGroups(CountMap<GroupData>& tally, const ItemData* item, int quantity) {
  if (!item) return;
  // An item in several groups is counted in full in each of them.
  for (GroupData* group : item->groups) tally.Add(group, quantity);
}

int PlayerCharacterCraft::CountCraftCostGroup(const CountMap<GroupData>& tally, const GroupData* group) {
  return tally.Get(group);
}

int PlayerCharacterCraft::CountRequirements(CraftData* data) const {
  if (!data) return 0;
  // Required items are counted in the inventory, anything else by the objects standing in the
  // scene. CanCraft compares the count, but PayCraftingCost never takes requirements away.
  if (ItemData* item = data->GetItem()) {
    const PlayerCharacterInventory* inventory = character ? character->Inventory() : nullptr;
    return inventory ? inventory->CountItem(item) : 0;
  }
  return Craftable::CountSceneObjects(data);
}

bool PlayerCharacterCraft::IsNearCraftGroup(const GroupData* group) const {
  if (!character || !group) return false;
  // Three things satisfy the group: something nearby that belongs to it, equipment worn from it,
  // or a craft station in range.
  if (character->IsNearGroup(group)) return true;
  if (const InventoryData* equip = character->GetEquipData(); equip && equip->HasItemInGroup(group)) return true;
  return CraftStation::IsNearStation(character->GetPosition(), group);
}

// Checks without changing anything. skip_near leaves out the station or group the recipe must be
// near; the building steps pass true, because the site may lie far from where the recipe was
// chosen.
bool PlayerCharacterCraft::CanCraft(CraftData* data, bool skip_near) const {
  if (!data || !character) return false;
  const PlayerCharacterInventory* inventory = character->Inventory();
  const CraftCostData cost = data->GetCraftCost();
  bool can = true;

  // Items named by the recipe are reserved in their groups, so that they
  // do not also count toward a filler of their own group.
  CountMap<GroupData> reserved;
  for (const auto& [item, quantity] : cost.craft_items) {
    if (!inventory || inventory->CountItem(item) < quantity) can = false;
    AddCraftCostItemsGroups(reserved, item, quantity);
  }
  for (const auto& [group, quantity] : cost.craft_fillers) {
    // Two of a named item in a group plus 3 fillers of that group need 5 items of it in the
    // inventory. Without the reservation 3 would pass, and payment would run short after the named
    // items were taken.
    const int needed = quantity + CountCraftCostGroup(reserved, group);
    if (!inventory || inventory->CountItemInGroup(group) < needed) can = false;
  }
  for (const auto& [requirement, quantity] : cost.craft_requirements)
    if (CountRequirements(requirement) < quantity) can = false;
  if (!skip_near && cost.craft_near && !IsNearCraftGroup(cost.craft_near)) can = false;
  return can;
}

// Takes the cost without checking it, so CanCraft must have passed just before. Named items go
// first; fillers drawn first could use up the very items the recipe names.
void PlayerCharacterCraft::PayCraftingCost(CraftData* data) {
  PlayerCharacterInventory* inventory = character ? character->Inventory() : nullptr;
  if (!data || !inventory) return;
  const CraftCostData cost = data->GetCraftCost();
  for (const auto& [item, quantity] : cost.craft_items) inventory->UseItem(item, quantity);
  for (const auto& [group, quantity] : cost.craft_fillers) inventory->UseItemInGroup(group, quantity);
}

// ---- the craft menu ------------------------------------------------------------------------

void PlayerCharacterCraft::StartCraftingOrBuilding(CraftData* data) {
  // Constructions and plants need a site and only open build mode here. Everything else starts its
  // timer, and a very short craft is already finished when this call returns.
  if (!CanCraft(data)) return;
  if (ConstructionData* construction = data->GetConstruction())
    CraftConstructionBuildMode(construction);
  else if (PlantData* plant = data->GetPlant())
    CraftPlantBuildMode(plant, 0);
  else
    StartCrafting(data);
  PlayCraftSound(data->craft_sound);
}

// ---- build mode ----------------------------------------------------------------------------

engine::Vec3 PlayerCharacterCraft::InFront(float distance) const {
  // Without a character the component's own position is used and the distance is ignored.
  return character ? character->GetPosition() + character->transform()->forward() * distance
                   : transform()->position();
}

// Takes charge of the preview and overwrites the current one without destroying it, so the three
// callers run CancelCrafting first. It returns false when there is no preview or when it lacks a
// Buildable.
bool PlayerCharacterCraft::EnterBuildMode(engine::GameObject* preview, CraftData* data, bool pay_craft_cost,
                                          BuildCallback callback) {
  if (!preview) return false;
  Buildable* buildable = preview->GetComponent<Buildable>();
  if (!buildable) {
    engine::Destroy(preview);  // nothing could ever place it
    return false;
  }
  buildable->StartBuild(character);
  current_buildable = buildable;
  current_build_data = data;
  clicked_build = false;
  // Remembered until completion, because the cost is checked again and paid there rather than on
  // entering build mode.
  build_pay_cost = pay_craft_cost;
  build_callback = std::move(callback);
  // Restarts the delay that CanBuild tests, so the key press that opened build mode cannot also
  // place the preview.
  build_timer = 0.f;
  return true;
}

void PlayerCharacterCraft::CraftConstructionBuildMode(ConstructionData* data, bool pay_craft_cost,
                                                      BuildCallback callback) {
  // Refusal comes before CancelCrafting, so a recipe that cannot be afforded leaves a running
  // craft or an open preview alone. With pay_craft_cost false no cost is checked at all.
  if (!data || !character || (pay_craft_cost && !CanCraft(data))) return;
  CancelCrafting();
  Construction* construction = Construction::CreateBuildMode(data, InFront(1.f));
  EnterBuildMode(construction ? construction->gameObject() : nullptr, data, pay_craft_cost, std::move(callback));
}

void PlayerCharacterCraft::CraftPlantBuildMode(PlantData* data, int stage, bool pay_craft_cost,
                                               BuildCallback callback) {
  if (!data || !character || (pay_craft_cost && !CanCraft(data))) return;
  CancelCrafting();
  // The plant preview starts at the character's own position, not in front as the other two do.
  Plant* preview = Plant::CreateBuildMode(data, character->GetPosition(), stage);
  EnterBuildMode(preview ? preview->gameObject() : nullptr, data, pay_craft_cost, std::move(callback));
}

void PlayerCharacterCraft::CraftCharacterBuildMode(CharacterData* data, bool pay_craft_cost,
                                                   BuildCallback callback) {
  if (!data || !character || (pay_craft_cost && !CanCraft(data))) return;
  CancelCrafting();
  Character* preview = Character::CreateBuildMode(data, InFront(1.f));
  EnterBuildMode(preview ? preview->gameObject() : nullptr, data, pay_craft_cost, std::move(callback));
}

void PlayerCharacterCraft::TryBuildAt(const engine::Vec3& pos) {
  Buildable* preview = current_buildable.get();
  // One accepted click is enough: clicked_build stays set until the build is cleared, so later
  // clicks do not move the site while the character walks to it.
  if (!preview || !character || clicked_build) return;
  if (character->interact_type == PlayerInteractBehavior::InteractOnly && !IsInBuildRange()) return;
  // The preview is moved before the check, which looks at where it stands. Only a site that passes
  // is then fixed with SetBuildPosition.
  preview->SetBuildPositionTemporary(pos);
  if (!preview->CheckIfCanBuild()) return;
  preview->SetBuildPosition(pos);
  clicked_build = true;
  character->MoveTo(pos);
}

void PlayerCharacterCraft::StartCraftBuilding() {
  if (Buildable* preview = current_buildable.get()) StartCraftBuilding(preview->transform()->position());
}

void PlayerCharacterCraft::StartCraftBuilding(const engine::Vec3& pos) {
  Buildable* preview = current_buildable.get();
  // A craft already running is refused here, before the preview is moved, because StartCrafting
  // would ignore the request.
  if (!current_build_data || !preview || !character || current_crafting) return;
  if (build_pay_cost && !CanCraft(current_build_data, true)) return;
  preview->SetBuildPositionTemporary(pos);
  if (!preview->CheckIfCanBuild()) return;
  preview->SetBuildPosition(pos);
  // The preview stays current while the timer runs; that is how CompleteCrafting knows to finish
  // it instead of making a new object.
  StartCrafting(current_build_data);
  character->FaceTorward(pos);
}

void PlayerCharacterCraft::CompleteBuilding() {
  if (Buildable* preview = current_buildable.get()) CompleteBuilding(preview->transform()->position());
}

void PlayerCharacterCraft::CompleteBuilding(const engine::Vec3& pos) {
  Buildable* buildable = current_buildable.get();
  CraftData* data = current_build_data;
  if (!data || !buildable || !character) return;
  // Cost and site are checked again, since ingredients may be gone or the place taken since the
  // timer started. A refusal leaves the preview in build mode and nothing paid.
  if (build_pay_cost && !CanCraft(data, true)) return;
  buildable->SetBuildPositionTemporary(pos);
  if (!buildable->CheckIfCanBuild()) return;

  buildable->SetBuildPosition(pos);
  character->FaceTorward(pos);
  if (build_pay_cost) PayCraftingCost(data);
  buildable->FinishBuild();
  // Counted here directly, not through Crafted, so a placed building raises onBuild and not
  // onCraft.
  if (PlayerCharacterData* pdata = Data()) pdata->AddCraftCount(data->id);

  // Cleared before anything is told: the HUD's cancel comes back here.
  BuildCallback callback = std::move(build_callback);
  ClearBuild();
  character->StopAutoMove();
  if (PlayerUI* hud = PlayerUI::Get(character->player_id))
    hud->CancelSelection();
  else
    ItemSlotPanel::CancelSelectionAll();
  PlayCraftSound(buildable->build_audio);
  onBuild.Raise(buildable);
  // Called after the build state is cleared, so a callback that opens build mode again does not
  // have its new preview wiped.
  if (callback) callback(buildable);
  character->TriggerAction(kBuiltHoldDuration);
}

// Forgets the preview without destroying it, because after CompleteBuilding it is the finished
// object. CancelBuilding destroys it first.
void PlayerCharacterCraft::ClearBuild() {
  build_callback = nullptr;
  clicked_build = false;
  current_buildable = nullptr;
  current_build_data = nullptr;
}

void PlayerCharacterCraft::CancelBuilding() {
  Buildable* preview = current_buildable.get();
  // Does nothing outside build mode, which makes it harmless for the HUD, the controls and
  // CancelCrafting to call it at any time.
  if (!preview) return;
  engine::Destroy(preview->gameObject());
  ClearBuild();
}

// ---- crafting ------------------------------------------------------------------------------

void PlayerCharacterCraft::StartCrafting(CraftData* data) {
  // A second request during a craft is dropped, not queued.
  if (!data || !character || current_crafting) return;
  current_crafting = data;
  craft_timer = 0.f;
  character->StopMove();
  // The indicator appears only for crafts longer than 0.1 seconds, where there is something to
  // watch.
  if (const AssetData* assets = AssetData::Get();
      assets && assets->action_progress && data->craft_duration > kProgressMinDuration) {
    engine::GameObject* indicator = engine::Instantiate(assets->action_progress, gameObject());
    craft_progress = indicator;
    ActionProgress::SetDuration(indicator, data->craft_duration);
  }
  // Below 0.01 seconds the craft completes inside this call. From 0.01 upward it waits for Update,
  // so a craft of 0.05 seconds shows no indicator but still ends in a later frame.
  if (data->craft_duration < kInstantDuration) CompleteCrafting();
}

void PlayerCharacterCraft::CompleteCrafting() {
  CraftData* data = current_crafting;
  if (!data) return;
  if (Buildable* preview = current_buildable.get())
    CompleteBuilding(preview->transform()->position());
  else
    CraftCraftable(data);
  // Cleared only after the result is delivered, so a StartCrafting called from an onCraft handler
  // is refused. It is cleared even if the building or the cost check failed, leaving the player
  // free to try again.
  current_crafting = nullptr;
}

// Drops both the timed craft and any preview; nothing has been paid by then. The build mode
// methods also use it to clear the way for a new preview.
void PlayerCharacterCraft::CancelCrafting() {
  current_crafting = nullptr;
  if (engine::GameObject* indicator = craft_progress.get()) engine::Destroy(indicator);
  craft_progress = nullptr;
  CancelBuilding();
}

void PlayerCharacterCraft::CraftCraftable(CraftData* data) {
  if (!data) return;
  // The first kind that matches decides. Each branch asks for payment, so CanCraft runs once more,
  // and losing an ingredient during the craft gives no result and costs nothing.
  if (ItemData* item = data->GetItem())
    CraftItem(item, true);
  else if (ConstructionData* construction = data->GetConstruction())
    CraftConstruction(construction, true);
  else if (PlantData* plant = data->GetPlant())
    CraftPlant(plant, 0, true);
  else if (CharacterData* creature = data->GetCharacter())
    CraftCharacter(creature, true);
}

// Shared ending for crafts that did not come from a preview: the count is stored before onCraft,
// so handlers read the new total.
void PlayerCharacterCraft::Crafted(CraftData* data) {
  if (PlayerCharacterData* pdata = Data()) pdata->AddCraftCount(data->id);
  onCraft.Raise(data);
}

void PlayerCharacterCraft::CraftItem(ItemData* item, bool pay_craft_cost) {
  if (!item || !character) return;
  if (pay_craft_cost && !CanCraft(item)) return;
  if (pay_craft_cost) PayCraftingCost(item);
  // Paid first: the ingredients may free the room the result needs.
  PlayerCharacterInventory* inventory = character->Inventory();
  const int quantity = item->craft_quantity;
  // The whole quantity goes to one place: if the inventory cannot take all of it, all of it is
  // dropped at the character's feet.
  if (inventory && inventory->CanTakeItem(item, quantity))
    inventory->GainItem(item, quantity);
  else
    Item::Create(item, character->GetPosition(), quantity);  // never lost
  Crafted(item);
}

engine::GameObject* PlayerCharacterCraft::CraftInWorld(CraftData* data, bool pay_craft_cost,
                                                   const std::function<engine::GameObject*()>& make) {
  if (!data || !character) return nullptr;
  if (pay_craft_cost && !CanCraft(data)) return nullptr;
  // Made before payment, the reverse of CraftItem, so a failed creation costs nothing. make runs
  // inside this call, which keeps the references captured by the callers' lambdas valid.
  engine::GameObject* made = make();
  if (!made) return nullptr;
  if (pay_craft_cost) PayCraftingCost(data);
  Crafted(data);
  return made;
}

engine::GameObject* PlayerCharacterCraft::CraftConstruction(ConstructionData* data, bool pay_craft_cost) {
  return CraftInWorld(data, pay_craft_cost, [&]() -> engine::GameObject* {
    Construction* construction = Construction::Create(data, InFront(1.f));
    return construction ? construction->gameObject() : nullptr;
  });
}

engine::GameObject* PlayerCharacterCraft::CraftPlant(PlantData* data, int stage, bool pay_craft_cost) {
  return CraftInWorld(data, pay_craft_cost, [&]() -> engine::GameObject* {
    // A plant appears closer to the character, at 0.4 units, than a construction at 1 or a
    // creature at 0.8.
    Plant* plant = Plant::Create(data, InFront(0.4f), stage);
    return plant ? plant->gameObject() : nullptr;
  });
}

engine::GameObject* PlayerCharacterCraft::CraftCharacter(CharacterData* data, bool pay_craft_cost) {
  return CraftInWorld(data, pay_craft_cost, [&]() -> engine::GameObject* {
    Character* creature = Character::Create(data, InFront(0.8f));
    return creature ? creature->gameObject() : nullptr;
  });
}

// ---- knowledge and statistics ------------------------------------------------------------

void PlayerCharacterCraft::LearnCraft(const std::string& craft_id) {
  // An empty id is ignored, so a recipe without one never adds a blank entry to the unlocked ids.
  if (PlayerCharacterData* pdata = Data(); pdata && !craft_id.empty()) pdata->UnlockID(craft_id);
}

bool PlayerCharacterCraft::HasLearnt(const std::string& craft_id) const {
  const PlayerCharacterData* pdata = Data();
  // Without player data nothing counts as learnt.
  return pdata && pdata->IsIDUnlocked(craft_id);
}

int PlayerCharacterCraft::CountTotalCrafted(const CraftData* data) const {
  const PlayerCharacterData* pdata = Data();
  return data && pdata ? pdata->GetCraftCount(data->id) : 0;
}

void PlayerCharacterCraft::ResetCraftCount(const CraftData* data) {
  if (PlayerCharacterData* pdata = Data(); pdata && data) pdata->ResetCraftCount(data->id);
}

void PlayerCharacterCraft::ResetCraftCount() {
  if (PlayerCharacterData* pdata = Data()) pdata->ResetCraftCount();
}

// ---- queries -------------------------------------------------------------------------------

bool PlayerCharacterCraft::CanBuild() const {
  const Buildable* preview = current_buildable.get();
  // Stricter than IsBuildMode: it also needs more than half a second since the preview appeared.
  // Update advances that time only while the game is unpaused and the character alive.
  return preview && preview->IsBuilding() && build_timer > kKeyBuildDelay;
}

bool PlayerCharacterCraft::IsBuildMode() const {
  const Buildable* preview = current_buildable.get();
  return preview && preview->IsBuilding();
}

float PlayerCharacterCraft::GetBuildRange() const {
  const Buildable* preview = current_buildable.get();
  return preview ? preview->GetBuildRange(character) : 0.f;
}

bool PlayerCharacterCraft::IsInBuildRange() const {
  const Buildable* preview = current_buildable.get();
  if (!preview || !character) return false;
  // Measured from the character's interaction centre to the preview's present position, so the
  // answer changes as either of them moves.
  return engine::Distance(character->GetInteractCenter(), preview->transform()->position()) <
         preview->GetBuildRange(character);
}

float PlayerCharacterCraft::GetCraftProgress() const {
  if (!current_crafting) return 0.f;
  const float duration = current_crafting->craft_duration;
  // A craft of 2 seconds reads 0.75 after 1.5 seconds. A duration of zero reads as finished, which
  // also avoids dividing by it.
  return duration > 0.f ? std::clamp(craft_timer / duration, 0.f, 1.f) : 1.f;
}

CraftStation* PlayerCharacterCraft::GetCraftStation() const {
  return character ? CraftStation::GetNearestInRange(character->GetPosition()) : nullptr;
}

std::vector<GroupData*> PlayerCharacterCraft::GetCraftGroups() const {
  // A station in range replaces the character's own groups; the two lists are not merged.
  if (const CraftStation* station = GetCraftStation()) return station->craft_groups;
  return craft_groups;
}

engine::AudioClip* PlayerCharacterCraft::GetBuildAudio(engine::GameObject* built) const {
  const Buildable* buildable = built ? built->GetComponent<Buildable>() : nullptr;
  return buildable ? buildable->build_audio : nullptr;
}

}  // namespace Kestrin

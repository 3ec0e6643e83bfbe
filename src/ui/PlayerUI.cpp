/*
 * Runs the HUD on a per-frame poll: Update first retries BindPlayer, then refreshes the gold text,
 * item panels, screen effects, craft key and bag panel from the player's current state. Awake
 * enters the HUD in the registry that Get, ShowUI, HideUI and IsUIVisible search, and OnDestroy
 * takes it out. Gold lives in the player's data and is mirrored in the stored settings, which are
 * read once at binding and written on each save and deduction. Damage flashes share one routine
 * and one timer, so a hit also holds back the flashes of continuous damage.
 */
#include "ui/PlayerUI.h"

#include <string>

#include "core/PlayerCharacterData.h"
#include "core/TheGame.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/StoredSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterCombat.h"
#include "player/PlayerCharacterHeat.h"
#include "player/PlayerCharacterInventory.h"
#include "player/PlayerControls.h"
#include "player/PlayerControlsMouse.h"
#include "player/PlayerLinks.h"
#include "player/TheCamera.h"
#include "ui/ActionSelector.h"
#include "ui/ActionSelectorUI.h"
#include "ui/BagPanel.h"
#include "ui/CraftPanel.h"
#include "ui/CraftSubPanel.h"
#include "ui/ItemSlot.h"
#include "ui/ItemSlotPanel.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(PlayerUI)

namespace {
// Reads and writes of the bank must use the same key. Under a changed key HasInt finds no earlier
// bank, and GetCurrentGold falls back to the gold in the save.
const char* const kGoldBankKey = "MoneyBank";

// Update calls this every frame, so SetEnabled runs only when the state really changes. A null
// graphic is ignored.
void Enable(engine::Graphic* g, bool on) {
  if (g && g->enabled() != on) g->SetEnabled(on);
}
}  // namespace

void PlayerUI::Awake() {
  UIPanel::Awake();
  ui_list_.Join(this);
  for (ItemSlotPanel* panel : GetComponentsInChildren<ItemSlotPanel>(true)) item_slot_panels.emplace_back(panel);
  if (engine::Text* t = build_mode_text.get()) t->SetEnabled(false);
  Show(true);
}

void PlayerUI::OnDestroy() { ui_list_.Leave(); }

void PlayerUI::Start() {
  if (engine::Button* button = craft_button.get()) button->onClick.Subscribe(this, [this] { OnClickCraft(); });
  // Every save banks the gold, so that the next start, which takes the
  // banked amount, finds what was saved.
  if (TheGame* game = TheGame::Get()) game->beforeSave.Subscribe(this, [this](const std::string&) { SaveCurrentGold(); });
  // A first try only: whatever does not exist yet is picked up by the call in Update.
  BindPlayer();
}

// Runs every frame, so each part must remember that it is done; otherwise every frame would add
// another subscription and one hit or click would be handled many times.
void PlayerUI::BindPlayer() {
  if (!mouse_bound_)
    if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get()) {
      mouse->onRightClick.Subscribe(this, [this](engine::Vec3) { CancelSelection(); });
      mouse_bound_ = true;
    }
  // The pointer is bound above this check, so a right click cancels selections even while there is
  // no player.
  PlayerCharacter* player = GetPlayer();
  if (!player) return;
  // Compares the player itself instead of keeping a flag, so when another player object takes over
  // this id its hits are subscribed to as well.
  if (damage_source_.get() != player) {
    damage_source_ = player;
    if (PlayerCharacterCombat* combat = player->Combat()) combat->onDamaged.Subscribe(this, [this] { DoDamageFX(); });
  }
  // The bank is taken once per HUD. Taking it again later would overwrite gold changed in the
  // player's data since the last banking.
  if (!gold_loaded_) {
    gold_loaded_ = true;
    GetCurrentGold();
  }
}

void PlayerUI::Update() {
  UIPanel::Update();
  // Comes before UpdateGoldText, so the banked amount is already on screen in the frame the player
  // is first found.
  BindPlayer();
  UpdateGoldText();
  for (const auto& ref : item_slot_panels)
    if (ItemSlotPanel* panel = ref.get()) panel->InitPanel();
  // Counts up from -3 after a flash, so continuous damage may flash again once about 3 seconds
  // have passed.
  damage_fx_timer += engine::Time::delta_time;

  PlayerCharacter* player = GetPlayer();
  if (engine::Text* t = build_mode_text.get()) Enable(t, IsBuildMode());
  if (engine::Image* cursor = tps_cursor.get()) {
    const TheCamera* camera = TheCamera::Get();
    Enable(cursor, camera && camera->IsFreeRotation());
  }

  // Continuous damage raises no flash for a dead or missing player. Single hits come through
  // onDamaged instead and do not pass this check.
  if (player && !player->IsDead()) {
    if (const PlayerAttributeLink* attributes = player->Attributes(); attributes && attributes->IsDepletingHP())
      DoDamageFXInterval();
    if (const PlayerCharacterHeat* heat = PlayerCharacterHeat::Get(player_id)) {
      if (UIPanel* cold = cold_fx.get()) cold->SetVisible(heat->IsCold());
      if (damage_fx && heat->IsColdDamage()) DoDamageFXInterval();
    }
  }

  // The key closes the action menus but does not go through CancelSelection as OnClickCraft does,
  // so onCancelSelection is not raised from here.
  if (const PlayerControls* controls = PlayerControls::Get(player_id); controls && controls->IsPressCraft()) {
    if (CraftPanel* craft = CraftPanel::Get(player_id)) craft->Toggle();
    HideActionMenus();
  }

  UpdateBag(player);
}

// Looks the best equipped bag up afresh each frame, so equipping, swapping or removing one needs
// no event. A bag whose item definition is not found counts as no bag. Without a player the panel
// is left as it is.
void PlayerUI::UpdateBag(PlayerCharacter* player) {
  BagPanel* panel = player ? BagPanel::Get(player_id) : nullptr;
  if (!panel) return;
  const PlayerCharacterInventory* inventory = player->Inventory();
  const InventoryItemData* bag = inventory ? inventory->GetBestEquippedBag() : nullptr;
  const ItemData* def = bag ? bag->GetItem() : nullptr;
  if (def)
    panel->ShowBag(player, bag->uid, def->bag_size);
  else
    panel->HideBag();
}

// Shows 0 while there is no player data, as ReturnGold does.
void PlayerUI::UpdateGoldText() {
  if (engine::Text* t = gold_value.get()) t->text = std::to_string(ReturnGold());
}

// ---- selection -------------------------------------------------------------------

void PlayerUI::CancelSelection() {
  ItemSlotPanel::CancelSelectionAll();
  if (CraftPanel* craft = CraftPanel::Get(player_id)) craft->CancelSelection();
  if (CraftSubPanel* recipes = CraftSubPanel::Get(player_id)) recipes->CancelSelection();
  HideActionMenus();
  // Raised last, so handlers find the selections dropped and the action menus hidden.
  onCancelSelection.Raise();
}

void PlayerUI::HideActionMenus() {
  if (ActionSelectorUI* slot_menu = ActionSelectorUI::Get(player_id)) slot_menu->Hide();
  if (ActionSelector* world_menu = ActionSelector::Get(player_id)) world_menu->Hide();
}

void PlayerUI::OnClickCraft() {
  // Cancelling first means Toggle acts on a craft panel whose own selection is already dropped.
  CancelSelection();
  if (CraftPanel* craft = CraftPanel::Get(player_id)) craft->Toggle();
}

ItemSlot* PlayerUI::GetSelectedSlot() const {
  for (ItemSlotPanel* panel : ItemSlotPanel::GetAll())
    if (panel->GetPlayerID() == player_id)
      if (ItemSlot* slot = panel->GetSelectedSlot()) return slot;
  return nullptr;
}

ItemSlot* PlayerUI::GetDragSlot() const {
  for (ItemSlotPanel* panel : ItemSlotPanel::GetAll())
    if (panel->GetPlayerID() == player_id)
      if (ItemSlot* slot = panel->GetDragSlot()) return slot;
  return nullptr;
}

// Gives -1 when no slot is selected, so check it before using it as an index.
int PlayerUI::GetSelectedSlotIndex() const {
  const ItemSlot* slot = ItemSlotPanel::GetSelectedSlotInAllPanels();
  return slot ? slot->index : -1;
}

InventoryData* PlayerUI::GetSelectedSlotInventory() const {
  const ItemSlot* slot = ItemSlotPanel::GetSelectedSlotInAllPanels();
  return slot ? slot->GetInventory() : nullptr;
}

// False when the player or its crafting link is missing, which also keeps the build-mode label
// off.
bool PlayerUI::IsBuildMode() const {
  const PlayerCharacter* player = GetPlayer();
  const PlayerCraftLink* craft = player ? player->Crafting() : nullptr;
  return craft && craft->IsBuildMode();
}

PlayerCharacter* PlayerUI::GetPlayer() const { return PlayerCharacter::Get(player_id); }

// ---- damage effect ---------------------------------------------------------------

void PlayerUI::DoDamageFX() {
  if (!damage_fx) return;
  // A new flash starts its second afresh rather than being cut by the last one's end.
  if (damage_routine_) StopRoutine(damage_routine_);
  // The handle is kept so that the next hit can stop this routine before its delayed Hide cuts the
  // new flash short.
  damage_routine_ = StartRoutine(DamageFXRoutine());
}

void PlayerUI::DoDamageFXInterval() {
  if (damage_fx_timer > 0.f) DoDamageFX();
}

engine::Routine PlayerUI::DamageFXRoutine() {
  // Set for every flash, including one from a hit: a hit at second 10 keeps continuous damage from
  // flashing until about second 13.
  damage_fx_timer = -kDamageFlashInterval;
  if (UIPanel* fx = damage_fx.get()) fx->Show();
  co_await engine::WaitForSeconds(kDamageFlashTime);
  if (UIPanel* fx = damage_fx.get()) fx->Hide();
  // Clears the handle of the finished routine, so the next DoDamageFX does not try to stop it.
  damage_routine_ = 0;
}

// ---- gold ------------------------------------------------------------------------

void PlayerUI::GetCurrentGold() {
  PlayerCharacter* player = GetPlayer();
  PlayerCharacterData* data = player ? player->Data() : nullptr;
  if (!data) return;
  // The bank is authoritative. Every save banks the gold, so a save holds it
  // too: when the settings lost the bank the save's gold stands, and when
  // they came back from their backup (perhaps a change behind) the larger.
  using engine::StoredSettings;
  // HasInt tells a bank of 0 from no bank at all, which GetInt's default of 0 cannot do.
  const bool banked = StoredSettings::HasInt(kGoldBankKey);
  const int bank = StoredSettings::GetInt(kGoldBankKey, 0);
  if (banked && StoredSettings::LoadState() == StoredSettings::State::Restored)
    data->gold = std::max(bank, data->gold);
  else if (banked)
    data->gold = bank;
  // Writes back only a difference. With a restored bank of 80 and 100 in the save, gold becomes
  // 100 and the bank is raised to 100. With no bank and 50 in the save, 50 is banked. With a
  // normal bank of 120 the gold becomes 120 and nothing is written.
  if (data->gold != bank) StoredSettings::SetInt(kGoldBankKey, data->gold);
  engine::Log::Info("initial gold amount" + std::to_string(data->gold));
}

// Without player data the bank keeps its old amount rather than being set to 0.
void PlayerUI::SaveCurrentGold() {
  PlayerCharacter* player = GetPlayer();
  if (const PlayerCharacterData* data = player ? player->Data() : nullptr)
    engine::StoredSettings::SetInt(kGoldBankKey, data->gold);
}

int PlayerUI::ReturnGold() const {
  const PlayerCharacter* player = GetPlayer();
  const PlayerCharacterData* data = player ? player->Data() : nullptr;
  return data ? data->gold : 0;
}

void PlayerUI::DeducteGold(int amount) {
  PlayerCharacter* player = GetPlayer();
  PlayerCharacterData* data = player ? player->Data() : nullptr;
  if (!data) return;
  // The data changes first because UpdateGoldText reads it back through ReturnGold. The bank
  // follows at once, so it does not wait for the next save.
  data->gold -= amount;
  UpdateGoldText();
  engine::StoredSettings::SetInt(kGoldBankKey, data->gold);
}

// ---- registry --------------------------------------------------------------------

namespace {
using HUDs = engine::OrderedRegistry<PlayerUI>;
}  // namespace

void PlayerUI::ShowUI() {
  for (PlayerUI* ui : HUDs::All()) ui->Show();
}

void PlayerUI::HideUI() {
  for (PlayerUI* ui : HUDs::All()) ui->Hide();
}

// The count is tested first because front() on an empty list is undefined.
bool PlayerUI::IsUIVisible() { return HUDs::Count() > 0 && HUDs::All().front()->IsVisible(); }

PlayerUI* PlayerUI::Get(int id) {
  return HUDs::Find([id](const PlayerUI* ui) { return ui->player_id == id; });
}

// Finds the HUD by the first player's id, which need not be the HUD registered first.
PlayerUI* PlayerUI::GetFirst() {
  const PlayerCharacter* first = PlayerCharacter::player_first;
  return first ? Get(first->player_id) : nullptr;
}

}  // namespace Kestrin

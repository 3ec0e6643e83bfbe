// The HUD: pausing by key, the game-over screen, the gold bank, the damage
// and cold flashes, cancelling a player's selections, the bag panel
// following the worn bag and the storage panel opened for a storage.

#include <gtest/gtest.h>

#include <vector>

#include "TestUtil.h"

#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/StoredSettings.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterCombat.h"
#include "player/PlayerCharacterHeat.h"
#include "player/PlayerControls.h"
#include "ui/BagPanel.h"
#include "ui/CraftInfoPanel.h"
#include "ui/ActionSelector.h"
#include "ui/ActionSelectorUI.h"
#include "ui/CraftPanel.h"
#include "ui/CraftSubPanel.h"
#include "ui/HudTestUtil.h"
#include "ui/ItemSlot.h"
#include "ui/ItemSlotPanel.h"
#include "ui/PlayerUI.h"
#include "ui/StoragePanel.h"
#include "ui/TheUI.h"
#include "ui/UIPanel.h"
#include "ui/UISlotPanel.h"
#include "world/Selectable.h"

using namespace engine;
using namespace Kestrin;

namespace {

// Extends the shared fixture of the same name, so the tests below get its scene and HUD members
// together with the two helpers here. Both helpers run frames, so game time moves on whenever they
// are called.
class HudTest : public test::HudTest {
 protected:
  // The press and the release take one frame each. Two frames have passed on return, and the next
  // call with the same key counts as a new press.
  void Press(KeyCode key) {
    Frame([&] { Input::InjectKeyDown(key); });
    Frame([&] { Input::InjectKeyUp(key); });
  }
  // Frames at which the damage effect turned visible.
  std::vector<int> FlashStarts(int frames) {
    std::vector<int> starts;
    // Starting from the current state keeps an effect that is already showing from being counted.
    // Frame numbers count from this call, so a flash seen after the first Frame() is entry 0.
    bool was = damage_fx->IsVisible();
    for (int f = 0; f < frames; ++f) {
      Frame();
      if (damage_fx->IsVisible() && !was) starts.push_back(f);
      // Keeping the last state reduces a flash of many frames to a single entry, the frame on
      // which it went from hidden to visible.
      was = damage_fx->IsVisible();
    }
    return starts;
  }
};

TEST_F(HudTest, ThePauseKeyTogglesThePausePanelAndTwoControllersInOneFrameCancelOut) {
  MakePlayer();
  Press(KeyCode::Escape);
  EXPECT_TRUE(game->IsPausedByPlayer());
  Frame();
  EXPECT_TRUE(pause->IsVisible());
  EXPECT_TRUE(ui->IsFullPanelOpened());
  EXPECT_TRUE(ui->IsBlockingPanelOpened());
  EXPECT_FALSE(player->IsControlsEnabled());

  Press(KeyCode::Escape);
  EXPECT_FALSE(game->IsPausedByPlayer());
  // The panel is tested for being fully hidden, so it gets 15 frames, 0.3 s at the 50 frames a
  // second these tests run at, to finish hiding.
  Frames(15);
  EXPECT_TRUE(pause->IsFullyHidden());
  EXPECT_FALSE(ui->IsFullPanelOpened());
  EXPECT_TRUE(player->IsControlsEnabled());

  // A second player's controls read the same key: both presses land in one frame.
  Player({2.f, 0.f, 0.f}, 1);
  // The two toggles go from running to paused and back to running within the frame, so the game
  // ends as it was.
  Press(KeyCode::Escape);
  EXPECT_FALSE(game->IsPausedByPlayer());
  // The button toggles once per click however many players there are, so pausing still works with
  // two controllers in the scene.
  ui->OnClickPause();
  EXPECT_TRUE(game->IsPausedByPlayer());
  ui->OnClickPause();
  EXPECT_FALSE(game->IsPausedByPlayer());
}

TEST_F(HudTest, WithAGamepadThePauseMenuTakesTheFocusWhilePausedAndGivesItBackAfter) {
  MakePlayer();
  Frame();
  game->Pause();
  Frame();
  EXPECT_FALSE(pause->focused);  // the pointer and keys need no focus
  PlayerControls::Get(0)->gamepad_controls = true;
  // Another panel holds the focus first, which shows that the pause menu takes it over and does
  // not merely fill an empty place.
  storage->Focus();
  Frame();
  EXPECT_TRUE(pause->focused);
  EXPECT_EQ(UISlotPanel::GetFocusedPanel(), pause);
  game->Unpause();
  Frame();
  // The focus ends up on no panel at all: it does not return to the storage panel that held it
  // before the pause.
  EXPECT_EQ(UISlotPanel::GetFocusedPanel(), nullptr);
}

TEST_F(HudTest, WhenThePlayerDiesTheGameOverScreenShowsAndSelectionsAreDropped) {
  ItemData* stone = AddItem("stone");
  MakePlayer();
  Frame();
  player->GetInventoryData()->AddItemAt(stone->id, 0, 1, 0.f, "");
  ItemSlotPanel* panel = ItemSlotPanel::GetAll().front();
  // The selection is set directly on the panel, without a click, so that a drop to -1 below can
  // only come from the death.
  panel->selected_slot = 0;
  int cancelled = 0;
  hud->onCancelSelection.Subscribe([&] { ++cancelled; });

  player->Kill();
  // The screen must still be hidden 1.5 s after the death and showing at 2.5 s, so the delay may
  // lie anywhere between the two.
  Seconds(1.5f);
  EXPECT_FALSE(game_over->IsVisible());
  Seconds(1.f);
  EXPECT_TRUE(game_over->IsVisible());
  // Exactly one event: a HUD that cancelled on each frame after the death would have counted far
  // more over these 2.5 s.
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(panel->selected_slot, -1);
  EXPECT_TRUE(ui->IsMenuOpened());
  EXPECT_TRUE(ui->IsBlockingPanelOpened());
}

TEST_F(HudTest, TheBankedGoldReplacesTheSavedGoldAndEverySaveBanksIt) {
  // The save and the bank start with different amounts, 5 and 40, so the later checks can tell
  // which of them was used.
  PlayerCharacterData::Get(0)->gold = 5;
  StoredSettings::SetInt("MoneyBank", 40);
  // The capture begins before the player is made, because the line it looks for is logged once the
  // HUD takes over that player's gold.
  LogCapture log;
  MakePlayer();
  Frame();
  EXPECT_TRUE(log.Contains("initial gold amount40"));
  EXPECT_EQ(hud->ReturnGold(), 40);
  EXPECT_EQ(gold->text, "40");

  hud->DeducteGold(15);
  // 40 - 15 leaves 25. No frame runs between the call and these checks, so the deduction itself
  // has to update both the text and the bank.
  EXPECT_EQ(gold->text, "25");
  EXPECT_EQ(StoredSettings::GetInt("MoneyBank"), 25);
  hud->DeducteGold(-5);  // a negative amount pays the player
  EXPECT_EQ(hud->ReturnGold(), 30);

  // Gold picked up in play reaches the bank with the save, not before.
  PlayerCharacterData::Get(0)->gold = 70;
  Frame();
  EXPECT_EQ(gold->text, "70");
  EXPECT_EQ(StoredSettings::GetInt("MoneyBank"), 30);
  // Asserted, not just expected: if the save failed, the bank check after it would say nothing
  // about banking.
  ASSERT_TRUE(game->Save("hud"));
  EXPECT_EQ(StoredSettings::GetInt("MoneyBank"), 70);
}

TEST_F(HudTest, WithoutAPlayerTheHudShowsNoGoldAndBanksNothing) {
  StoredSettings::SetInt("MoneyBank", 12);
  Frame();
  EXPECT_EQ(hud->ReturnGold(), 0);
  EXPECT_EQ(gold->text, "0");
  // With no player there is no amount to bank. Writing the 0 shown on screen would wipe out the 12
  // already stored.
  hud->DeducteGold(5);
  hud->SaveCurrentGold();
  EXPECT_EQ(StoredSettings::GetInt("MoneyBank"), 12);
}

// The bank is authoritative, but the settings that hold it can be lost or
// come back from their backup; every save banks the gold, so the save has it.
struct GoldLoss {
  const char* name;
  // Runs while the settings in memory are still intact, and has to leave its damage in the files
  // on disk.
  void (*harm)();  // after the bank held 60
  // The gold in the player's save, set before the player is made, so that it can stand in for a
  // lost bank.
  int saved_gold;
  int expected;
};

// Combines the HUD fixture with a table of losses; each row runs the one test below with a fresh
// HUD.
class HudGoldLossTest : public HudTest, public ::testing::WithParamInterface<GoldLoss> {};

TEST_P(HudGoldLossTest, GoldSurvivesALossOfTheStoredSettings) {
  StoredSettings::SetInt("MoneyBank", 60);
  PlayerCharacterData::Get(0)->gold = GetParam().saved_gold;
  GetParam().harm();
  // The harm was done to the files, so they have to be read again before the player is made.
  // Values still held in memory would hide the loss.
  StoredSettings::Reload();
  MakePlayer();
  Frame();
  EXPECT_EQ(hud->ReturnGold(), GetParam().expected);
  EXPECT_EQ(StoredSettings::GetInt("MoneyBank"), GetParam().expected);  // banked again
}

// Both files have to go: a backup left behind could bring the 60 back, and the case is about
// having no bank at all.
void DeleteSettings() {
  files::Remove(StoredSettings::FilePath());
  files::Remove(StoredSettings::BackupPath());
}
// The file is still well-formed JSON, but the value is a string, so there is no amount to read and
// the saved 80 has to stand.
void BankOfTheWrongKind() { test::WriteText(StoredSettings::FilePath(), R"({"MoneyBank": "lots"})"); }
void DamageAfterOneMoreChange() {
  StoredSettings::SetInt("MoneyBank", 95);  // the backup keeps 60
  // The text breaks off inside the object, so it does not parse. The 9 it ends on must not be
  // taken for the player's gold.
  test::WriteText(StoredSettings::FilePath(), "{\"MoneyBank\": 9");
}

// With a damaged file the larger of the backup's 60 and the saved gold is expected: 80 against 60
// gives 80, and 20 against 60 gives 60. Where no bank can be read, the saved 80 is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, HudGoldLossTest,
    ::testing::Values(GoldLoss{"SettingsDeleted", DeleteSettings, 80, 80},
                      GoldLoss{"BankOfTheWrongKind", BankOfTheWrongKind, 80, 80},
                      GoldLoss{"DamagedTheSaveHasMore", DamageAfterOneMoreChange, 80, 80},
                      GoldLoss{"DamagedTheBackupHasMore", DamageAfterOneMoreChange, 20, 60}),
    [](const auto& info) { return std::string(info.param.name); });

struct ContinuousDamage {
  const char* name;
  test::HudPlayerSetup setup;
  // Whether the cold effect should show as well; the damage effect is expected in both cases.
  bool cold;
};

class HudDamageTest : public HudTest, public ::testing::WithParamInterface<ContinuousDamage> {};

TEST_P(HudDamageTest, ContinuousDamageFlashesForASecondEveryThreeSecondsAndAHitFlashesAtOnce) {
  MakePlayer(GetParam().setup);
  // 7 s of continuous damage: flashes at the start, after 3 s and after 6 s.
  std::vector<int> starts = FlashStarts(350);
  // Asserted because the next lines index the second and third entries.
  ASSERT_EQ(starts.size(), 3u);
  // Three seconds are 150 frames at 50 frames a second. The tolerance of two frames allows for a
  // timer that runs out between frames.
  EXPECT_NEAR(starts[1] - starts[0], 150, 2);
  EXPECT_NEAR(starts[2] - starts[1], 150, 2);
  EXPECT_EQ(cold_fx->IsVisible(), GetParam().cold);

  // Visible for a second, then hidden until the next one.
  int visible = 0;
  // These 100 frames stop short of the next flash, due about 150 frames after the third one began.
  // A longer loop would count part of it too.
  for (int f = 0; f < 100; ++f) {
    Frame();
    visible += damage_fx->IsVisible();
  }
  // Part of the third flash already ran inside FlashStarts. If it began at frame 302, 48 of its 50
  // frames have passed and about 2 are left to count here.
  EXPECT_NEAR(visible, 50 - (350 - starts[2]), 2);

  // A hit inside the interval flashes at once.
  ASSERT_FALSE(damage_fx->IsVisible());
  player->Combat()->TakeDamage(1);
  // Checked without running a frame, so the hit itself has to start the effect and may not leave
  // it to the next update.
  EXPECT_TRUE(damage_fx->IsVisible());
}

// The setup fields are hunger, heat and global heat. The cold case has full hunger, with body and
// global heat both at 0; the hunger case has empty hunger and keeps both heats at 25.
INSTANTIATE_TEST_SUITE_P(Kinds, HudDamageTest,
                         ::testing::Values(ContinuousDamage{"Cold", {100.f, 0.f, 0.f}, true},
                                           ContinuousDamage{"Hunger", {0.f, 25.f, 25.f}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudTest, WithoutContinuousDamageOnlyHitsFlash) {
  MakePlayer();
  Frame();
  // 200 frames are 4 s, longer than the three-second interval, so a repeating flash would have to
  // show up in them.
  EXPECT_TRUE(FlashStarts(200).empty());
  EXPECT_FALSE(cold_fx->IsVisible());
  player->Combat()->TakeDamage(1);
  EXPECT_TRUE(damage_fx->IsVisible());
  // Long enough to outlast a flash of one second.
  Seconds(1.2f);
  EXPECT_FALSE(damage_fx->IsVisible());
}

TEST_F(HudTest, CancellingReachesEveryPanelAndMenuOfThePlayerAndTheCraftKeyTogglesItsMenu) {
  ItemData* stone = AddItem("stone");
  MakePlayer();
  scene()->BeginBuild();
  auto* craft = scene()->CreateObject("Craft", hud->gameObject())->AddComponent<CraftPanel>();
  scene()->CreateObject("CraftSub", hud->gameObject())->AddComponent<CraftSubPanel>();
  auto* card = scene()->CreateObject("CraftInfo", hud->gameObject())->AddComponent<CraftInfoPanel>();
  auto* slot_menu = scene()->CreateObject("SlotMenu", hud->gameObject())->AddComponent<ActionSelectorUI>();
  auto* world_menu = scene()->CreateObject("WorldMenu")->AddComponent<ActionSelector>();
  scene()->EndBuild();
  Frame();
  // Asserted first, so the checks below are known to look at the menus registered for player 0.
  ASSERT_EQ(ActionSelectorUI::Get(0), slot_menu);
  ASSERT_EQ(ActionSelector::Get(0), world_menu);
  // The craft menu's selection: a category chosen and a recipe's card open;
  // both action menus open.
  const auto select_in_craft_menu = [&] {
    craft->selected_slot = 2;
    card->Show(true);
    // The qualified call runs the base class's Show directly, so the menu opens without the slot
    // or target it would normally be opened for.
    slot_menu->UISlotPanel::Show(true);
    world_menu->UISlotPanel::Show(true);
  };
  select_in_craft_menu();
  int raised = 0;
  hud->onCancelSelection.Subscribe([&] { ++raised; });

  player->GetInventoryData()->AddItemAt(stone->id, 0, 1, 0.f, "");
  storage->selected_slot = 3;
  bag->selected_right_slot = 2;
  // What a world object used with the selected item does.
  hud->CancelSelection();
  // One call clears selections held in different places: the storage slot, the bag's right-click
  // slot, the craft category and its card, and both action menus. The event is still raised just
  // once.
  EXPECT_EQ(storage->selected_slot, -1);
  EXPECT_EQ(bag->selected_right_slot, -1);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(craft->GetSelected(), -1);
  EXPECT_FALSE(card->IsVisible());
  EXPECT_FALSE(slot_menu->IsVisible());
  EXPECT_FALSE(world_menu->IsVisible());

  // The helper selected a category without opening the craft panel, so the panel is still hidden
  // and the key press below has to open it.
  EXPECT_FALSE(craft->IsVisible());
  select_in_craft_menu();
  // The card and the category are put back to nothing, which leaves only the two action menus open
  // when the key is pressed.
  card->Hide(true);
  craft->selected_slot = -1;
  Press(KeyCode::C);
  EXPECT_TRUE(craft->IsVisible());
  EXPECT_EQ(raised, 1) << "the key toggles without cancelling";
  EXPECT_FALSE(slot_menu->IsVisible()) << "but closes the action menus";
  EXPECT_FALSE(world_menu->IsVisible());
  select_in_craft_menu();
  // The craft panel is open with a category and a card this time. The click closes it and cancels,
  // taking the count from 1 to 2, which the key press did not do.
  hud->OnClickCraft();
  EXPECT_EQ(craft->GetSelected(), -1);
  EXPECT_FALSE(card->IsVisible());
  EXPECT_FALSE(craft->IsVisible());
  EXPECT_EQ(raised, 2);
}

TEST_F(HudTest, TheBagPanelFollowsTheBestWornBag) {
  AddItem("bag_small", [](ItemData& d) {
    d.type = ItemType::Equipment;
    d.equip_slot = EquipSlot::Backpack;
    d.bag_size = 3;
  });
  AddItem("bag_big", [](ItemData& d) {
    d.type = ItemType::Equipment;
    d.equip_slot = EquipSlot::Backpack;
    d.bag_size = 6;
  });
  ItemData* stone = AddItem("stone");
  MakePlayer();
  Frames(3);
  EXPECT_FALSE(bag->IsVisible());
  EXPECT_EQ(BagPanel::Get(0), bag);

  InventoryData* equip = player->GetEquipData();
  // The last argument is the unique id of this particular bag. The panel uses it as its storage
  // id, so contents belong to the bag and not to the equipment slot.
  equip->EquipItem(EquipSlot::Backpack, "bag_small", 0.f, "bag_small_uid");
  Frames(10);
  EXPECT_TRUE(bag->IsVisible());
  EXPECT_EQ(bag->GetStorageUID(), "bag_small_uid");
  EXPECT_EQ(bag->inventory_size, 3);
  // A new bag is empty but takes items at once.
  ASSERT_NE(bag->GetInventory(), nullptr);
  // The panel has eight slots, but only as many are active as the bag holds: three here, six with
  // the big bag.
  EXPECT_EQ(bag->CountActiveSlots(), 3);

  // The stone goes into slot 1, which exists in both bags. Finding that slot empty later proves
  // the panel changed storage and did not just grow.
  bag->GetInventory()->AddItemAt(stone->id, 1, 2, 0.f, "");
  equip->EquipItem(EquipSlot::Backpack, "bag_big", 0.f, "bag_big_uid");
  Frames(10);
  EXPECT_EQ(bag->GetStorageUID(), "bag_big_uid");
  EXPECT_EQ(bag->CountActiveSlots(), 6);
  EXPECT_EQ(dynamic_cast<ItemSlot*>(bag->GetSlot(1))->GetItem(), nullptr);  // the other bag's contents stay there

  equip->UnequipItem(EquipSlot::Backpack);
  Frame();
  EXPECT_FALSE(bag->IsVisible());
  EXPECT_EQ(bag->GetStorageUID(), "");
  // An empty id names no storage, so the panel must stay closed even though a size is given.
  bag->ShowBag(player, "", 4);
  EXPECT_FALSE(bag->IsVisible());
}

TEST_F(HudTest, TheStoragePanelOpensForAStorageAndClosesOnDistanceAndOnCancel) {
  ItemData* stone = AddItem("stone");
  MakePlayer();
  scene()->BeginBuild();
  GameObject* chest = scene()->CreateObject("Chest");
  chest->transform()->SetPosition({1.5f, 0.f, 0.f});
  // The same id links the object in the scene to the stored contents below and is what ShowStorage
  // is given.
  chest->AddComponent<UniqueID>()->unique_id = "chest_0123456";
  Selectable* select = chest->AddComponent<Selectable>();
  select->use_range = 2.f;
  scene()->EndBuild();
  InventoryData::Get(InventoryType::Storage, "chest_0123456")->AddItemAt(stone->id, 0, 4, 0.f, "");
  Frame();

  storage->ShowStorage(player, "", 4);
  EXPECT_FALSE(storage->IsVisible());
  storage->ShowStorage(player, "chest_0123456", 4);
  EXPECT_TRUE(storage->IsVisible());
  EXPECT_TRUE(StoragePanel::IsAnyVisible());
  EXPECT_TRUE(ui->IsBlockingPanelOpened());
  // An open storage panel blocks play input behind it but does not count as a full panel, unlike
  // the pause menu.
  EXPECT_FALSE(ui->IsFullPanelOpened());
  auto* first = dynamic_cast<ItemSlot*>(storage->GetSlot(0));
  EXPECT_EQ(first->GetItem(), stone);  // shown at once
  EXPECT_EQ(first->GetQuantity(), 4);
  EXPECT_EQ(storage->CountActiveSlots(), 4);

  // Within 1.2 x the use range (2.4 m) it stays open; beyond, it closes.
  player->PlaceGamePlayer({3.8f, 0.f, 0.f});
  Frames(10);
  EXPECT_TRUE(storage->IsVisible());
  player->PlaceGamePlayer({4.1f, 0.f, 0.f});
  Frames(10);
  EXPECT_FALSE(storage->IsVisible());
  EXPECT_EQ(storage->GetStorageUID(), "");
  EXPECT_FALSE(ui->IsBlockingPanelOpened());

  // Back within range before reopening; otherwise the distance could close the panel and the
  // cancel key would prove nothing.
  player->PlaceGamePlayer({0.f, 0.f, 0.f});
  storage->ShowStorage(player, "chest_0123456", 4);
  storage->selected_slot = 0;
  Press(KeyCode::Backspace);
  EXPECT_FALSE(storage->IsVisible());
  EXPECT_EQ(storage->selected_slot, -1);
  EXPECT_EQ(storage->GetInventory(), nullptr);
}

TEST_F(HudTest, UIRayQueriesFindTheElementsUnderAPoint) {
  scene()->BeginBuild();
  GameObject* button = scene()->CreateObject("Button", hud->gameObject());
  auto* rt = button->AddComponent<RectTransform>();
  rt->size_delta = Vec2(100.f);
  button->AddComponent<Image>();
  GameObject* label = scene()->CreateObject("Label", button);
  label->AddComponent<RectTransform>()->size_delta = Vec2(40.f);
  // The label lies over the middle of the button. As it takes no rays, the query must pass through
  // it and report one hit, the button.
  label->AddComponent<Image>()->raycast_target = false;
  scene()->EndBuild();
  Frame();
  // The middle of the 1280 x 720 canvas, where the button sits. It reaches 50 units each way, so
  // an offset of 45 hits it and 60 misses.
  const Vec2 centre(640.f, 360.f);
  EXPECT_EQ(TheUI::RaycastUI(centre), button);
  EXPECT_EQ(TheUI::RaycastAllUI(centre).size(), 1u);
  EXPECT_TRUE(TheUI::IsMouseOverUI(centre + Vec2(45.f, 0.f)));
  EXPECT_FALSE(TheUI::IsMouseOverUI(centre + Vec2(60.f, 0.f)));
  EXPECT_EQ(TheUI::RaycastUI(centre + Vec2(60.f, 0.f)), nullptr);
  // Canvas positions are measured from the centre, so the result is just the offset that was
  // added.
  EXPECT_EQ(ui->ScreenPointToCanvasPos(centre + Vec2(60.f, 10.f)), Vec2(60.f, 10.f));
}

// Starts from the player world without the HUD fixture, since the test needs a canvas that has no
// PlayerUI.
class BareUITest : public test::PlayerTest {};

TEST_F(BareUITest, AnInterfaceWithoutAHudSaysSoAndRunsOn) {
  LogCapture log;
  scene()->BeginBuild();
  GameObject* canvas = scene()->CreateObject("UI");
  canvas->AddComponent<Canvas>();
  TheUI* ui = canvas->AddComponent<TheUI>();
  scene()->EndBuild();
  Frames(2);
  EXPECT_TRUE(log.Contains("PlayerUI script is missing on the Gameplay tab of the UI object template"));
  EXPECT_FALSE(ui->IsBlockingPanelOpened());
  EXPECT_FALSE(ui->IsFullPanelOpened());
  EXPECT_EQ(PlayerUI::GetFirst(), nullptr);
  EXPECT_FALSE(PlayerUI::IsUIVisible());
  ui->ShowGameOver();  // no panel to show: nothing happens
  ui->OnClickPause();  // no game to pause
}

}  // namespace

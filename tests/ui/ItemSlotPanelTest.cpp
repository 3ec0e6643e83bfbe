// Item panels bound to inventories: what a refresh shows, selection by
// click, the item's action menu, stacking, swapping and one-item moves,
// merge actions, equipping by a drop onto an equipment slot, and the main
// bar's binding and digit keys.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PlayerData.h"
#include "data/DataTestUtil.h"
#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Serialize.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerControlsMouse.h"
#include "ui/ActionSelectorUI.h"
#include "ui/BagPanel.h"
#include "ui/EquipPanel.h"
#include "ui/EquipSlotUI.h"
#include "ui/InventoryPanel.h"
#include "ui/ItemSlot.h"
#include "ui/ItemSlotPanel.h"
#include "ui/PanelTestUtil.h"
#include "ui/StoragePanel.h"
#include "ui/TheUI.h"
#include "world/AAction.h"
#include "world/MAction.h"
#include "world/Selectable.h"

using namespace engine;
using namespace Kestrin;

namespace paneltest {

std::vector<std::string> calls;

// Merges with its target group when `can` allows it.
class PanelMerge : public MAction {
  KESTRIN_REFLECT(PanelMerge)

 public:
  bool can = true;
  template <class V>
  void Fields(V& v) {
    MAction::Fields(v);
    v("can", can);
  }
  using MAction::CanDoAction;
  using MAction::DoAction;
  bool CanDoAction(PlayerCharacter* p, ItemSlot* slot, ItemSlot* target) const override {
    return can && MAction::CanDoAction(p, slot, target);
  }
  bool CanDoAction(PlayerCharacter* p, ItemSlot* slot, Selectable* target) const override {
    return can && MAction::CanDoAction(p, slot, target);
  }
  void DoAction(PlayerCharacter*, ItemSlot* slot, ItemSlot* other) const override {
    calls.push_back("merge " + slot->GetItem()->id + " " + other->GetItem()->id);
  }
  void DoAction(PlayerCharacter*, ItemSlot* slot, Selectable* target) const override {
    calls.push_back("merge " + slot->GetItem()->id + " on " + target->gameObject()->name);
  }
};
KESTRIN_REFLECT_IMPL(PanelMerge)

class PanelAuto : public AAction {
  KESTRIN_REFLECT(PanelAuto)

 public:
  template <class V>
  void Fields(V& v) {
    AAction::Fields(v);
  }
  using AAction::DoAction;
  void DoSelectAction(PlayerCharacter*, ItemSlot* slot) const override { calls.push_back("select " + slot->GetItem()->id); }
  void DoAction(PlayerCharacter*, ItemSlot* slot) const override { calls.push_back("auto " + slot->GetItem()->id); }
};
KESTRIN_REFLECT_IMPL(PanelAuto)

}  // namespace paneltest

namespace {

using paneltest::calls;
using Strings = std::vector<std::string>;

const char* kItems = R"([
  {"kind": "GroupData", "name": "group_stone"},
  {"kind": "PanelMerge", "name": "strike", "merge_target": "group_stone"},
  {"kind": "PanelMerge", "name": "strike_never", "merge_target": "group_stone", "can": false},
  {"kind": "PanelAuto", "name": "nibble"},
  {"kind": "ItemData", "name": "stick", "id": "stick", "title": "Stick", "inventory_max": 20},
  {"kind": "ItemData", "name": "stone", "id": "stone", "groups": ["group_stone"], "inventory_max": 20},
  {"kind": "ItemData", "name": "flint", "id": "flint", "actions": ["strike"]},
  {"kind": "ItemData", "name": "dud", "id": "dud", "actions": ["strike_never"]},
  {"kind": "ItemData", "name": "berry", "id": "berry", "actions": ["nibble"],
   "durability_type": "Spoilage", "durability": 100},
  {"kind": "ItemData", "name": "axe", "id": "axe", "type": "Equipment", "equip_slot": "Hand", "inventory_max": 1,
   "durability_type": "UsageCount", "durability": 50},
  {"kind": "ItemData", "name": "hat", "id": "hat", "type": "Equipment", "equip_slot": "Head", "inventory_max": 1}
])";

class ItemSlotPanelTest : public test::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    engine::TypeRegistry::RegisterAll<paneltest::PanelMerge, paneltest::PanelAuto>();  // named by the tests' content
    calls.clear();
    auto report = test::LoadDefinitions({{"items.json", kItems}});
    ASSERT_TRUE(report.problems().empty()) << report.problems().front().ToString();
    main = player->GetInventoryData();
    ASSERT_NE(main, nullptr);
    CameraRig({0.f, 10.f, -10.f}, {0.f, 0.f, 0.f});
    bar = Panel<ItemSlotPanel>("Bar", 8, Vec2(0.f, -300.f));
    bar->SetInventory(InventoryType::Inventory, main->uid, 6);
    bar->Show(true);
    Frame();
  }
  ItemSlot* S(ItemSlotPanel* p, int i) const { return dynamic_cast<ItemSlot*>(p->slots[i].get()); }
  Vec2 BarAt(int i) const { return SlotPos(8, Vec2(0.f, -300.f), i); }
  // A click, then long enough for the next press not to be a double click.
  void Tap(Vec2 at) {
    ClickAt(at);
    Frames(20);
  }
  void Drag(Vec2 from, Vec2 to) {
    DragTo(from, to);
    Frames(20);
  }
  static std::string At(InventoryData* inv, int slot) {
    const InventoryItemData* e = inv->GetItem(slot);
    return e && e->quantity > 0 ? e->item_id + " x" + std::to_string(e->quantity) : "-";
  }
  // A second panel bound to a storage, one item at a time.
  ItemSlotPanel* Chest() {
    chest = InventoryData::Get(InventoryType::Storage, "chest");
    ItemSlotPanel* p = Panel<ItemSlotPanel>("Chest", 4, Vec2(0.f, 100.f));
    p->limit_one_item = true;
    p->SetInventory(InventoryType::Storage, "chest", 4);
    p->Show(true);
    Frames(6);
    return p;
  }
  Vec2 ChestAt(int i) const { return SlotPos(4, Vec2(0.f, 100.f), i); }
  // Three panels of a kind for the player; the first registered one goes.
  // Get(player_id) keeps answering with the first registered one left.
  template <class P>
  void ExpectTheFirstRegisteredOfThePlayer(const char* kind) {
    std::vector<P*> panels;
    for (int i = 0; i < 3; ++i) {
      panels.push_back(Panel<P>(kind + std::to_string(i), 2, Vec2(0.f, 100.f * static_cast<float>(i - 1))));
      panels.back()->SetPlayer(player);
    }
    Frame();
    EXPECT_EQ(P::Get(0), panels[0]) << kind;
    Destroy(panels[0]->gameObject());
    Frame();
    EXPECT_EQ(P::Get(0), panels[1]) << kind;
    EXPECT_EQ(P::Get(1), nullptr) << kind;
    for (size_t i = 1; i < panels.size(); ++i) Destroy(panels[i]->gameObject());
    Frame();
  }

  InventoryData* main = nullptr;
  InventoryData* chest = nullptr;
  ItemSlotPanel* bar = nullptr;
};

TEST_F(ItemSlotPanelTest, RefreshShowsEachStackItsDurabilityAndSpoilageTint) {
  struct Case {
    const char* item;
    int quantity;
    float durability;
    const char* count;  // shown quantity text, "" when hidden
    const char* dura;   // shown durability text, "" when hidden
    int filter;         // 0 none, 1 yellow, 2 red
  };
  const Case cases[] = {
      {"stick", 5, 0.f, "5", "", 0},   {"stick", 1, 0.f, "", "", 0},  {"berry", 1, 45.f, "", "45%", 0},
      {"berry", 2, 40.f, "2", "40%", 1}, {"berry", 1, 20.f, "", "20%", 2}, {"axe", 1, 50.f, "", "", 0},
  };
  // Six stacks, one case at a time in slot 0 (the axe case at full durability).
  for (const Case& c : cases) {
    main->items.clear();
    const float full_axe = std::string(c.item) == "axe" ? 50.f : c.durability;
    main->AddItemAt(c.item, 0, c.quantity, full_axe, "");
    bar->RefreshPanel();
    ItemSlot* s = S(bar, 0);
    SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.durability));
    EXPECT_EQ(s->GetItem(), ItemData::Get(c.item));
    EXPECT_EQ(s->GetQuantity(), c.quantity);
    EXPECT_TRUE(s->icon->enabled());
    EXPECT_FALSE(s->default_icon->enabled());
    EXPECT_EQ(s->value->enabled() ? s->value->text : "", c.count);
    EXPECT_EQ(s->dura->enabled() ? s->dura->text : "", c.dura);
    EXPECT_EQ(s->filter->enabled(), c.filter > 0);
    if (c.filter > 0) {
      const Color want = c.filter == 1 ? TheUI::Get()->filter_yellow : TheUI::Get()->filter_red;
      EXPECT_EQ(s->filter->color.r, want.r);
      EXPECT_EQ(s->filter->color.g, want.g);
    }
  }
  // A worn tool shows its percentage.
  main->items.clear();
  main->AddItemAt("axe", 0, 1, 20.f, "");
  bar->RefreshPanel();
  EXPECT_TRUE(S(bar, 0)->dura->enabled());
  EXPECT_EQ(S(bar, 0)->dura->text, "40%");
}

TEST_F(ItemSlotPanelTest, SlotsWithinTheSizeShowEmptyAndThoseBeyondItAreHidden) {
  main->AddItemAt("stick", 1, 3, 0.f, "");
  main->AddItemAt("ghost", 2, 3, 0.f, "");  // no such definition
  Frames(6);
  EXPECT_EQ(S(bar, 1)->GetItem(), ItemData::Get("stick"));
  for (int i : {0, 2, 5}) {
    EXPECT_TRUE(S(bar, i)->gameObject()->active_self()) << i;
    EXPECT_EQ(S(bar, i)->GetItem(), nullptr) << i;
    EXPECT_TRUE(S(bar, i)->default_icon->enabled()) << i;
    EXPECT_FALSE(S(bar, i)->icon->enabled()) << i;
  }
  for (int i : {6, 7}) EXPECT_FALSE(S(bar, i)->gameObject()->active_self()) << i;
  EXPECT_EQ(main->size, 6);

  // A panel bound to an inventory the save does not have shows nothing and makes none.
  ItemSlotPanel* other = Panel<ItemSlotPanel>("Other", 2, Vec2(0.f, 200.f));
  other->SetInventory(InventoryType::Storage, "nowhere", 2);
  other->Show(true);
  Frames(6);
  EXPECT_FALSE(S(other, 0)->gameObject()->active_self());
  EXPECT_FALSE(InventoryData::Exists("nowhere"));
}

TEST_F(ItemSlotPanelTest, ClickSelectsAStackAndClickingItAgainClearsTheSelection) {
  main->AddItemAt("stick", 0, 5, 0.f, "");
  main->AddItemAt("berry", 1, 1, 100.f, "");
  Frames(6);
  Tap(BarAt(3));  // an empty slot selects nothing
  EXPECT_EQ(bar->selected_slot, -1);

  Tap(BarAt(0));
  EXPECT_EQ(bar->selected_slot, 0);
  EXPECT_EQ(ItemSlotPanel::GetSelectedSlotInAllPanels(), S(bar, 0));
  EXPECT_TRUE(S(bar, 0)->selected);
  EXPECT_TRUE(S(bar, 0)->title->enabled());
  EXPECT_EQ(S(bar, 0)->title->text, "Stick");
  EXPECT_TRUE(S(bar, 0)->highlight->enabled());

  Tap(BarAt(0));
  EXPECT_EQ(bar->selected_slot, -1);
  EXPECT_EQ(ItemSlotPanel::GetSelectedSlotInAllPanels(), nullptr);
  EXPECT_EQ(At(main, 0), "stick x5");

  // An item with an automatic action runs its select step when selected.
  Tap(BarAt(1));
  EXPECT_EQ(bar->selected_slot, 1);
  EXPECT_EQ(calls, (Strings{"select berry"}));
  ItemSlotPanel::CancelSelectionAll();
  EXPECT_EQ(bar->selected_slot, -1);
}

// The panel's side of the item action menu: the slot whose menu is open,
// and the menu shown over it and hidden again.
TEST_F(ItemSlotPanelTest, RightClickRunsTheAutoActionAndOpensTheMenuThatTheNextClickCloses) {
  scene()->BeginBuild();
  auto* menu = scene()->CreateObject("SlotMenu", canvas_object)->AddComponent<ActionSelectorUI>();
  scene()->EndBuild();
  main->AddItemAt("berry", 2, 1, 100.f, "");
  main->AddItemAt("stick", 3, 1, 0.f, "");
  Frames(6);
  ASSERT_EQ(ActionSelectorUI::Get(0), menu);

  ClickAt(BarAt(2), 1);
  EXPECT_EQ(calls, (Strings{"auto berry"}));
  EXPECT_EQ(bar->selected_right_slot, 2);
  EXPECT_TRUE(menu->IsVisible());
  EXPECT_EQ(menu->slot.get(), S(bar, 2));
  Frames(6);
  EXPECT_TRUE(S(bar, 2)->selected);  // the slot with the open menu is drawn selected

  Tap(BarAt(2));
  EXPECT_EQ(bar->selected_slot, -1);
  EXPECT_EQ(bar->selected_right_slot, -1);
  EXPECT_FALSE(menu->IsVisible());

  // A double click counts as a right click (each press hides the menu); an
  // item without actions opens none.
  ClickAt(BarAt(3));
  ClickAt(BarAt(3));
  EXPECT_EQ(bar->selected_slot, -1);
  EXPECT_EQ(bar->selected_right_slot, -1);
}

TEST_F(ItemSlotPanelTest, DroppingAStackSwapsWithOtherItemsAndStacksOnTheSameItem) {
  main->AddItemAt("stick", 0, 5, 0.f, "");
  main->AddItemAt("stone", 1, 2, 0.f, "");
  main->AddItemAt("stick", 2, 3, 0.f, "");
  Frames(6);
  Drag(BarAt(0), BarAt(1));
  EXPECT_EQ(At(main, 0), "stone x2");
  EXPECT_EQ(At(main, 1), "stick x5");
  Drag(BarAt(1), BarAt(2));
  EXPECT_EQ(At(main, 1), "-");
  EXPECT_EQ(At(main, 2), "stick x8");
  Drag(BarAt(2), BarAt(4));  // into an empty slot: the whole stack moves
  EXPECT_EQ(At(main, 2), "-");
  EXPECT_EQ(At(main, 4), "stick x8");

  // The same by clicks: select, then click the target.
  Tap(BarAt(4));
  Tap(BarAt(0));
  EXPECT_EQ(At(main, 0), "stick x8");
  EXPECT_EQ(At(main, 4), "stone x2");
  EXPECT_EQ(bar->selected_slot, -1);
}

TEST_F(ItemSlotPanelTest, OneItemPanelsMoveSingleItemsKeepingTheSelectionAndNeverStack) {
  ItemSlotPanel* box = Chest();
  main->AddItemAt("stick", 0, 3, 0.f, "");
  main->AddItemAt("stone", 1, 2, 0.f, "");
  chest->AddItemAt("stone", 3, 2, 0.f, "");
  Frames(6);

  Tap(BarAt(0));
  Tap(ChestAt(0));
  EXPECT_EQ(At(main, 0), "stick x2");
  EXPECT_EQ(At(chest, 0), "stick x1");
  EXPECT_EQ(bar->selected_slot, 0);  // kept: the next click drops one more
  Tap(ChestAt(1));
  EXPECT_EQ(At(main, 0), "stick x1");
  EXPECT_EQ(At(chest, 1), "stick x1");
  EXPECT_EQ(bar->selected_slot, 0);
  Tap(ChestAt(2));  // the last item
  EXPECT_EQ(At(main, 0), "-");
  EXPECT_EQ(At(chest, 2), "stick x1");
  EXPECT_EQ(bar->selected_slot, -1);
  EXPECT_NE(chest->GetItem(0)->uid, chest->GetItem(1)->uid);

  // Equal items in a one-item panel stay apart.
  Drag(ChestAt(0), ChestAt(1));
  EXPECT_EQ(At(chest, 0), "stick x1");
  EXPECT_EQ(At(chest, 1), "stick x1");
  // Two stacks of different inventories do not swap.
  Tap(BarAt(1));
  Tap(ChestAt(3));
  EXPECT_EQ(At(main, 1), "stone x2");
  EXPECT_EQ(At(chest, 3), "stone x2");
  (void)box;
}

TEST_F(ItemSlotPanelTest, AMergeActionBetweenTheTwoItemsWinsOverMoving) {
  main->AddItemAt("flint", 0, 1, 0.f, "");
  main->AddItemAt("stone", 1, 1, 0.f, "");
  main->AddItemAt("dud", 2, 1, 0.f, "");
  Frames(6);
  Tap(BarAt(0));
  Tap(BarAt(1));
  // The other way round, the target's action toward the selected item runs.
  Tap(BarAt(1));
  Tap(BarAt(0));
  EXPECT_EQ(calls, (Strings{"merge flint stone", "merge flint stone"}));
  EXPECT_EQ(At(main, 0), "flint x1");
  EXPECT_EQ(At(main, 1), "stone x1");
  EXPECT_EQ(bar->selected_slot, -1);

  // An action that refuses leaves the plain swap.
  Drag(BarAt(2), BarAt(1));
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(At(main, 1), "dud x1");
  EXPECT_EQ(At(main, 2), "stone x1");
}

TEST_F(ItemSlotPanelTest, DroppingOnAnEquipmentSlotEquipsAndDroppingBackUnequips) {
  auto* equip = Panel<EquipPanel>("Equip", 2, Vec2(0.f, 0.f), [](GameObject* go, int i) -> ItemSlot* {
    auto* s = go->AddComponent<EquipSlotUI>();
    s->equip_slot = i == 0 ? EquipSlot::Hand : EquipSlot::Head;
    return s;
  });
  main->AddItemAt("axe", 1, 1, 30.f, "axe_uid");
  main->AddItemAt("hat", 2, 1, 0.f, "");
  Frames(10);  // bound, refreshed, and the shown slots numbered
  ASSERT_TRUE(equip->IsVisible());
  ASSERT_EQ(equip->inventory_type, InventoryType::Equipment);
  InventoryData* worn = player->GetEquipData();
  const Vec2 hand = SlotPos(2, Vec2(0.f), 0);
  EXPECT_EQ(equip->GetSlot(static_cast<int>(EquipSlot::Hand)), equip->slots[0].get());

  Drag(BarAt(1), hand);
  EXPECT_EQ(At(main, 1), "-");
  EXPECT_EQ(At(worn, static_cast<int>(EquipSlot::Hand)), "axe x1");
  Frames(6);
  EXPECT_EQ(S(equip, 0)->GetItem(), ItemData::Get("axe"));
  EXPECT_EQ(S(equip, 0)->dura->text, "60%");

  // A hat dropped on the hand slot goes to its own slot.
  Drag(BarAt(2), hand);
  EXPECT_EQ(At(worn, static_cast<int>(EquipSlot::Head)), "hat x1");
  Frames(6);
  EXPECT_EQ(S(equip, 1)->GetItem(), ItemData::Get("hat"));

  Drag(hand, BarAt(4));
  EXPECT_EQ(At(worn, static_cast<int>(EquipSlot::Hand)), "-");
  EXPECT_EQ(At(main, 4), "axe x1");
  EXPECT_EQ(main->GetItem(4)->uid, "axe_uid");
}

TEST_F(ItemSlotPanelTest, TheInventoryBarBindsToItsPlayerAndDigitKeysClickItsSlots) {
  auto* inv_bar = Panel<InventoryPanel>("Main", 10, Vec2(0.f, 200.f));
  EXPECT_FALSE(inv_bar->IsVisible());
  main->AddItemAt("stick", 2, 4, 0.f, "");
  main->AddItemAt("stone", 9, 1, 0.f, "");
  Frames(6);
  EXPECT_TRUE(inv_bar->IsFullyVisible());
  EXPECT_EQ(inv_bar->GetInventory(), main);
  EXPECT_EQ(InventoryPanel::Get(0), inv_bar);
  EXPECT_EQ(InventoryPanel::Get(1), nullptr);

  auto key = [&](KeyCode k) {
    Frame([&] { Input::InjectKeyDown(k); });
    Frame([&] { Input::InjectKeyUp(k); });
  };
  key(KeyCode::Alpha3);
  EXPECT_EQ(inv_bar->selected_slot, 2);
  // The key first drops the bar's own selection: 0 selects slot 9.
  key(KeyCode::Alpha0);
  EXPECT_EQ(inv_bar->selected_slot, 9);
  EXPECT_EQ(At(main, 2), "stick x4");
  // An item selected in another panel is merged into the slot of the key.
  inv_bar->CancelSelection();
  bar->selected_slot = 2;
  key(KeyCode::Alpha0);
  EXPECT_EQ(At(main, 9), "stick x4");
  EXPECT_EQ(At(main, 2), "stone x1");
}

TEST_F(ItemSlotPanelTest, EachPanelKindFindsTheFirstRegisteredOfAPlayer) {
  ExpectTheFirstRegisteredOfThePlayer<InventoryPanel>("Inventory");
  ExpectTheFirstRegisteredOfThePlayer<EquipPanel>("Equip");
  ExpectTheFirstRegisteredOfThePlayer<BagPanel>("Bag");
  ExpectTheFirstRegisteredOfThePlayer<StoragePanel>("Storage");

  // The item panels by inventory: the bar came first.
  ItemSlotPanel* chest_panel = Chest();
  ItemSlotPanel* second = Panel<ItemSlotPanel>("Second", 2, Vec2(0.f, 200.f));
  second->SetInventory(InventoryType::Storage, "chest", 4);
  ItemSlotPanel* third = Panel<ItemSlotPanel>("Third", 2, Vec2(0.f, 250.f));
  third->SetInventory(InventoryType::Storage, "chest", 4);
  EXPECT_EQ(ItemSlotPanel::Get(InventoryType::Inventory), bar);
  EXPECT_EQ(ItemSlotPanel::Get("chest"), chest_panel);
  Destroy(chest_panel->gameObject());
  Frame();
  EXPECT_EQ(ItemSlotPanel::Get("chest"), second);
  EXPECT_EQ(ItemSlotPanel::Get(InventoryType::Storage), second);
  EXPECT_EQ(ItemSlotPanel::GetAll(), (std::vector<ItemSlotPanel*>{bar, second, third}));
}

TEST_F(ItemSlotPanelTest, TheBarWaitsHiddenUntilItsPlayersInventoryExists) {
  PlayerData::Get()->inventories.erase(main->uid);
  auto* inv_bar = Panel<InventoryPanel>("Main", 10, Vec2(0.f, 200.f));
  Frames(5);
  ASSERT_FALSE(PlayerData::Get()->HasInventory(0));
  EXPECT_TRUE(inv_bar->IsFullyHidden());
  EXPECT_FALSE(inv_bar->IsInventorySet());

  InventoryData* later = PlayerData::Get()->GetInventory(InventoryType::Inventory, 0);
  later->AddItemAt("stick", 0, 2, 0.f, "");
  Frames(7);
  EXPECT_TRUE(inv_bar->IsFullyVisible());
  EXPECT_EQ(inv_bar->GetInventory(), later);
  EXPECT_EQ(S(inv_bar, 0)->GetItem(), ItemData::Get("stick"));
}

TEST_F(ItemSlotPanelTest, AChangedStackPulsesItsIconAndCustomSlotsShowASpriteWithoutAnItem) {
  main->AddItemAt("stick", 0, 2, 0.f, "");
  Frames(6);
  ItemSlot* s = S(bar, 0);
  Frames(20);  // the first showing's pulse is over
  EXPECT_EQ(s->gain_timer, 0.f);
  EXPECT_FLOAT_EQ(s->icon->transform()->local_scale().x, 1.f);
  bar->RefreshPanel();  // nothing changed: no pulse
  EXPECT_EQ(s->gain_timer, 0.f);
  main->AddItemAt("stick", 0, 1, 0.f, "");
  bar->RefreshPanel();
  EXPECT_GT(s->gain_timer, 0.f);
  Frames(6);  // half way: swollen
  EXPECT_GT(s->icon->transform()->local_scale().x, 1.1f);
  Frames(10);
  EXPECT_FLOAT_EQ(s->icon->transform()->local_scale().x, 1.f);

  auto owned = std::make_unique<Sprite>();
  owned->name = "custom_icon";
  auto* sprite = static_cast<Sprite*>(AssetDatabase::Main().Add(std::move(owned)));
  s->SetSlotCustom(sprite, "Custom", 3, true);
  EXPECT_EQ(s->GetItem(), nullptr);
  EXPECT_EQ(s->icon->sprite, sprite);
  EXPECT_TRUE(s->icon->enabled());
  EXPECT_EQ(s->value->text, "3");
  EXPECT_TRUE(s->title->enabled());
  EXPECT_EQ(s->title->text, "Custom");
  EXPECT_FALSE(s->default_icon->enabled());
  s->SetSlotCustom(nullptr, "Custom", 1);
  EXPECT_FALSE(s->icon->enabled());
  EXPECT_FALSE(s->value->enabled());
  EXPECT_FALSE(s->title->enabled());
}

TEST_F(ItemSlotPanelTest, AnItemDroppedOnAWorldObjectInReachUsesItsMergeActionOnIt) {
  auto rock = [&](const std::string& name, const Vec3& pos) {
    scene()->BeginBuild();
    GameObject* go = Box(name, pos, Vec3(1.f));
    go->AddComponent<Selectable>()->groups = {AssetDatabase::Main().Find<GroupData>("group_stone")};
    scene()->EndBuild();
    return go;
  };
  rock("Near", {0.f, 0.5f, 1.5f});
  rock("Far", {4.f, 0.5f, 12.f});
  main->AddItemAt("flint", 0, 1, 0.f, "");
  main->AddItemAt("dud", 1, 1, 0.f, "");
  main->AddItemAt("stick", 2, 1, 0.f, "");
  Frames(6);
  auto canvas_of = [&](const Vec3& world) { return ScreenOf(world) - Vec2(640.f, 360.f); };

  Drag(BarAt(0), canvas_of({0.f, 0.5f, 1.5f}));
  Drag(BarAt(0), canvas_of({4.f, 0.5f, 12.f}));  // out of reach
  Drag(BarAt(1), canvas_of({0.f, 0.5f, 1.5f}));   // its action refuses
  Drag(BarAt(2), canvas_of({0.f, 0.5f, 1.5f}));   // no action toward stones
  EXPECT_EQ(calls, (Strings{"merge flint on Near"}));
  EXPECT_EQ(At(main, 0), "flint x1");

  // A right click on the world drops the selection.
  Tap(BarAt(0));
  ASSERT_EQ(bar->selected_slot, 0);
  ClickAt(canvas_of({-3.f, 0.f, 4.f}), 1);
  EXPECT_EQ(bar->selected_slot, -1);
}

}  // namespace

// The crafting menu: categories from the player's groups, the recipe column
// of a category, the recipe card's cost lines and craft button, closing and
// cancelling the chain, and the mixing pot's panel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PlayerData.h"
#include "data/DataTestUtil.h"
#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/platform/StoredSettings.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIContext.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterCraft.h"
#include "player/PlayerCharacterInventory.h"
#include "player/PlayerTestUtil.h"
#include "ui/CategorySlot.h"
#include "ui/CraftInfoPanel.h"
#include "ui/CraftPanel.h"
#include "ui/CraftSubPanel.h"
#include "ui/MixingPanel.h"
#include "ui/PlayerUI.h"
#include "ui/TheUI.h"
#include "world/CraftStation.h"
#include "world/MixingPot.h"

using namespace engine;
using namespace Kestrin;

namespace {

// Names and ids differ on purpose: the asset "club" has the id station_workshop. The tools are
// written out of order to test the sorting. Zclub would be last by title but has order 0, while
// Pick stands before Axe with the same order 1. Tea and broth are not marked craftable; they serve
// only as recipes of the mixing pot.
const char* kContent = R"([
  {"kind": "GroupData", "name": "g_tools", "group_id": "tools", "title": "Tools"},
  {"kind": "GroupData", "name": "g_food", "group_id": "food", "title": "Food"},
  {"kind": "GroupData", "name": "g_empty", "group_id": "empty", "title": "Empty"},
  {"kind": "GroupData", "name": "g_wood", "group_id": "wood", "title": "Any wood"},
  {"kind": "ItemData", "name": "log", "id": "log", "groups": ["g_wood"]},
  {"kind": "ItemData", "name": "stone", "id": "stone", "title": "Stone"},
  {"kind": "ItemData", "name": "herb", "id": "herb"},
  {"kind": "ItemData", "name": "pick", "id": "pick", "title": "Pick", "groups": ["g_tools"], "craftable": true,
   "craft_sort_order": 1, "craft_items": ["stone"]},
  {"kind": "ItemData", "name": "axe", "id": "axe", "title": "Axe", "groups": ["g_tools"], "craftable": true,
   "craft_sort_order": 1, "craft_items": ["stone", "stone"], "craft_fillers": ["g_wood"]},
  {"kind": "ItemData", "name": "club", "id": "station_workshop", "title": "Zclub", "groups": ["g_tools"],
   "craftable": true, "craft_sort_order": 0, "craft_items": ["log"]},
  {"kind": "ItemData", "name": "locked", "id": "locked", "groups": ["g_empty"], "craft_items": ["log"]},
  {"kind": "ItemData", "name": "none", "id": "none", "groups": ["g_empty"], "craftable": true, "craft_quantity": 0},
  {"kind": "ItemData", "name": "stew", "id": "stew", "title": "Stew", "groups": ["g_food"], "craftable": true,
   "craft_items": ["herb"]},
  {"kind": "ItemData", "name": "tea", "id": "tea", "craft_items": ["herb"]},
  {"kind": "ItemData", "name": "broth", "id": "broth", "craft_items": ["stone"], "craft_fillers": ["g_wood", "g_wood"]}
])";

// Builds the player first and then a bare menu: the category, recipe and card columns, the mixing
// panel and the HUD, all under one canvas. The tests call the click handlers directly, so the
// slots need no useful positions.
class CraftPanelsTest : public test::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    auto report = test::LoadDefinitions({{"content.json", kContent}});
    ASSERT_TRUE(report.problems().empty()) << report.problems().front().ToString();
    Floor();
    p = Player({0, 0, 0}, 0, [&](GameObject* go) {
      craft = go->AddComponent<PlayerCharacterCraft>();
      // The player's order of groups is the order of the categories. g_empty stands first so that
      // a group with nothing to craft must be skipped without leaving a gap.
      craft->craft_groups = {G("g_empty"), G("g_tools"), G("g_food")};
    });
    Frame();

    scene()->BeginBuild();
    canvas = scene()->CreateObject("UI");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<TheUI>();
    // The player's HUD, beside the menu rather than above it: the panels serve the first player.
    hud = PanelObject("HUD")->AddComponent<PlayerUI>();
    // The slot counts are chosen for the tests. Four category slots are more than the two
    // categories shown, and two recipe slots are one fewer than the three tools, so both hiding
    // and cutting off are exercised.
    cats = Column<CraftPanel>("Categories", 4, [](GameObject* go) { return go->AddComponent<CategorySlot>(); });
    recipes = Column<CraftSubPanel>("Recipes", 2, [this](GameObject* go) { return Slot(go); });
    card = PanelObject("Card")->AddComponent<CraftInfoPanel>();
    card->slot = Slot(scene()->CreateObject("Result", card->gameObject()));
    // The axe needs two cost lines, stones and wood, so the third slot must be hidden on its card.
    for (int i = 0; i < 3; ++i) card->craft_slots.emplace_back(Slot(scene()->CreateObject("Cost", card->gameObject())));
    GameObject* title = scene()->CreateObject("Title", card->gameObject());
    title->AddComponent<RectTransform>();
    card->title = title->AddComponent<Text>();
    GameObject* btn = scene()->CreateObject("Craft", card->gameObject());
    btn->AddComponent<RectTransform>();
    btn->AddComponent<Image>();
    card->craft_btn = btn->AddComponent<Button>();
    mixing = Column<MixingPanel>("Mixing", 3, [this](GameObject* go) { return Slot(go); });
    mixing->result_slot = Slot(scene()->CreateObject("MixResult", mixing->gameObject()));
    scene()->EndBuild();
    Frame();
  }
  // The UI context is shut down last, so it still exists while the base class tears down.
  void TearDown() override {
    PlayerTest::TearDown();
    UIContext::Shutdown();
  }

  // Groups are found by asset name ("g_tools") but items by id, so the club is
  // I("station_workshop") and not I("club").
  static GroupData* G(const char* name) { return AssetDatabase::Main().Find<GroupData>(name); }
  static ItemData* I(const char* id) { return ItemData::Get(id); }

  // An empty panel directly below the canvas, without a panel component; the caller adds that.
  GameObject* PanelObject(const std::string& name) {
    GameObject* go = scene()->CreateObject(name, canvas);
    go->AddComponent<RectTransform>();
    go->AddComponent<CanvasGroup>();
    return go;
  }
  // Turns an object into an item slot with its four visible parts as children. CostLines reads the
  // title and the filter, so these two must be wired.
  ItemSlot* Slot(GameObject* go) {
    go->AddComponent<RectTransform>();
    go->AddComponent<Image>();
    auto* s = go->AddComponent<ItemSlot>();
    // The second argument is a null pointer that only carries a type: from
    // static_cast<Image*>(nullptr) the lambda deduces that it should add an Image. It is never
    // dereferenced.
    auto part = [&](const char* name, auto* kind) {
      GameObject* child = scene()->CreateObject(name, go);
      child->AddComponent<RectTransform>();
      return child->AddComponent<std::remove_pointer_t<decltype(kind)>>();
    };
    s->icon = part("Icon", static_cast<Image*>(nullptr));
    s->filter = part("Filter", static_cast<Image*>(nullptr));
    s->title = part("Title", static_cast<Text*>(nullptr));
    s->value = part("Value", static_cast<Text*>(nullptr));
    return s;
  }
  // Makes a panel of type P with `count` slots. The callback receives each new slot object, adds
  // the slot component and returns it, so one helper serves category slots and item slots alike.
  template <class P, class F>
  P* Column(const std::string& name, int count, F make) {
    GameObject* go = PanelObject(name);
    P* panel = go->AddComponent<P>();
    for (int i = 0; i < count; ++i) {
      GameObject* slot = scene()->CreateObject(name + std::to_string(i), go);
      if (!slot->GetComponent<RectTransform>()) slot->AddComponent<RectTransform>();
      panel->slots.emplace_back(make(slot));
    }
    return panel;
  }
  void Give(const char* id, int n) { p->GetInventoryData()->AddItem(id, n, 0.f, ""); }
  // Ids of the active slots from first to last: group ids for categories, craftable ids for
  // recipes. An active slot without content gives "?", so a slot left on by mistake fails the
  // comparison instead of passing unseen.
  std::vector<std::string> Shown(const UISlotPanel* panel) const {
    std::vector<std::string> out;
    for (const auto& ref : panel->slots) {
      UISlot* s = ref.get();
      if (!s || !s->gameObject()->active_self()) continue;
      if (auto* c = dynamic_cast<CategorySlot*>(s)) out.push_back(c->group ? c->group->group_id : "?");
      if (auto* i = dynamic_cast<ItemSlot*>(s)) out.push_back(i->GetCraftable() ? i->GetCraftable()->id : "?");
    }
    return out;
  }
  // The index is not checked, so it must be below the panel's slot count.
  UISlot* S(const UISlotPanel* panel, int i) const { return panel->slots[i].get(); }
  // Each visible cost line as "title:filter", "red" when the player lacks it.
  std::vector<std::string> CostLines() const {
    std::vector<std::string> out;
    for (const auto& ref : card->craft_slots) {
      ItemSlot* s = ref.get();
      if (!s->gameObject()->active_self()) continue;
      const Image* f = s->filter.get();
      // The colour alone is not enough: a filter that is red but disabled tints nothing and counts
      // as ok. Two stones the player lacks read "Stonex2:red".
      const bool red = f && f->enabled() && f->color == TheUI::FilterRed();
      out.push_back(s->title.get()->text + "x" + std::to_string(s->GetQuantity()) + (red ? ":red" : ":ok"));
    }
    return out;
  }

  // Plain pointers into the scene, filled in by SetUp; the fixture frees none of them.
  PlayerCharacter* p = nullptr;
  PlayerCharacterCraft* craft = nullptr;
  GameObject* canvas = nullptr;
  PlayerUI* hud = nullptr;
  CraftPanel* cats = nullptr;
  CraftSubPanel* recipes = nullptr;
  CraftInfoPanel* card = nullptr;
  MixingPanel* mixing = nullptr;
};

TEST_F(CraftPanelsTest, CategoriesAreThePlayersGroupsWithSomethingCraftableAndTheToggleOpensThem) {
  EXPECT_FALSE(cats->IsVisible());
  ASSERT_EQ(CraftPanel::Get(0), cats);
  // There is a panel for the first player only, and asking for the second must give null instead
  // of falling back to it.
  EXPECT_EQ(CraftPanel::Get(1), nullptr);
  hud->OnClickCraft();
  Frame();
  EXPECT_TRUE(cats->IsVisible());
  // g_empty holds only a locked recipe and one of quantity 0.
  EXPECT_EQ(Shown(cats), (std::vector<std::string>{"tools", "food"}));
  // The same handler opens and closes the menu, and closing shows in IsVisible without another
  // frame.
  hud->OnClickCraft();
  EXPECT_FALSE(cats->IsVisible());
}

TEST_F(CraftPanelsTest, ACategoryListsItsRecipesBySortOrderThenTitleAndASecondClickClosesIt) {
  cats->Show();
  // Slot 0 is Tools, because the skipped g_empty takes no slot.
  cats->OnClick(S(cats, 0));
  EXPECT_TRUE(recipes->IsVisible());
  EXPECT_EQ(recipes->GetCurrentCategory(), G("g_tools"));
  EXPECT_EQ(cats->GetSelected(), 0);
  // Order 0 first, then "Axe" before "Pick"; the third recipe has no slot left.
  EXPECT_EQ(Shown(recipes), (std::vector<std::string>{"station_workshop", "axe"}));

  cats->OnClick(S(cats, 1));
  // Food has one recipe, so the second slot, which held the axe a moment ago, must be switched
  // off.
  EXPECT_EQ(Shown(recipes), (std::vector<std::string>{"stew"}));
  cats->OnClick(S(cats, 1));
  EXPECT_FALSE(recipes->IsVisible());
  // Closing the column also forgets its category.
  EXPECT_EQ(recipes->GetCurrentCategory(), nullptr);
}

TEST_F(CraftPanelsTest, TheCardTintsWhatThePlayerLacksAndEnablesCraftingOnlyWhenItCanCraft) {
  cats->Show();
  cats->OnClick(S(cats, 0));
  // One stone of the two needed. The line must stay red until the whole amount is there.
  Give("stone", 1);
  recipes->OnClick(S(recipes, 1));  // axe: 2 stones and any wood
  ASSERT_TRUE(card->IsVisible());
  EXPECT_EQ(card->GetData(), I("axe"));
  EXPECT_EQ(card->title.get()->text, "Axe");
  // The second line is the filler, which names a group and not an item, so it shows the group's
  // title.
  EXPECT_EQ(CostLines(), (std::vector<std::string>{"Stonex2:red", "Any woodx1:red"}));
  EXPECT_FALSE(card->craft_btn.get()->interactable);

  Give("stone", 1);
  Give("log", 1);
  // Brings the open card up to date with the new items without waiting for a frame.
  card->RefreshPanel();
  // The log pays for "Any wood" because it belongs to g_wood.
  EXPECT_EQ(CostLines(), (std::vector<std::string>{"Stonex2:ok", "Any woodx1:ok"}));
  EXPECT_TRUE(card->craft_btn.get()->interactable);

  // Clicking the shown recipe again closes the card.
  recipes->OnClick(S(recipes, 1));
  EXPECT_FALSE(card->IsVisible());
  EXPECT_EQ(card->GetData(), nullptr);
}

TEST_F(CraftPanelsTest, TheCraftButtonCraftsThroughThePlayerAndWritesTheMissionKeyOfItsRecipe) {
  // Must exist before the crafting, as the message is looked for in it at the end.
  LogCapture logs;
  cats->Show();
  cats->OnClick(S(cats, 0));
  recipes->OnClick(S(recipes, 1));
  // The direct call goes round the button's interactable flag, so the handler has to check the
  // costs itself.
  card->OnClickCraft();  // lacking everything: nothing happens
  EXPECT_TRUE(card->IsVisible());
  EXPECT_FALSE(StoredSettings::HasKey("ClaimedReward3"));

  Give("stone", 2);
  // One log is the axe's filler and the other is the whole cost of the club crafted afterwards.
  Give("log", 2);
  card->OnClickCraft();
  Frame();
  EXPECT_FALSE(card->IsVisible());
  EXPECT_EQ(p->Inventory()->CountItem(I("axe")), 1);
  // The axe is crafted and the key is still missing, so only certain recipes write it.
  EXPECT_FALSE(StoredSettings::HasKey("ClaimedReward3"));

  recipes->OnClick(S(recipes, 0));  // the recipe with id station_workshop
  // Accepting a recipe in the column crafts it directly, without a click on the card's button.
  recipes->OnAccept(S(recipes, 0));
  Frame();
  EXPECT_EQ(p->Inventory()->CountItem(I("station_workshop")), 1);
  EXPECT_EQ(StoredSettings::GetInt("ClaimedReward3"), 1);
  EXPECT_TRUE(logs.Contains("Crafted : station_workshop"));
}

TEST_F(CraftPanelsTest, CancellingDropsSelectionsAndHidingTheColumnHidesEverythingToItsRight) {
  cats->Show();
  cats->OnClick(S(cats, 0));
  recipes->OnClick(S(recipes, 0));
  ASSERT_TRUE(card->IsVisible());
  hud->CancelSelection();
  // -1 stands for no selection.
  EXPECT_EQ(cats->GetSelected(), -1);
  EXPECT_FALSE(S(cats, 0)->IsSelected());
  EXPECT_FALSE(card->IsVisible());

  // Cancelling left the recipes in their slots, so the card opens again without a new click on a
  // category.
  recipes->OnClick(S(recipes, 0));
  ASSERT_TRUE(card->IsVisible());
  // Only the leftmost column is hidden here; the other two must follow by themselves.
  cats->Hide();
  EXPECT_FALSE(recipes->IsVisible());
  EXPECT_FALSE(card->IsVisible());
}

TEST_F(CraftPanelsTest, UsingAStationShowsThePlayersHiddenPanel) {
  scene()->BeginBuild();
  auto* station = scene()->CreateObject("Bench")->AddComponent<CraftStation>();
  scene()->EndBuild();
  // The station is given the player and has to find that player's panel from it.
  station->OnUse(p);
  EXPECT_TRUE(cats->IsVisible());
  station->OnUse(p);  // already open: stays open
  EXPECT_TRUE(cats->IsVisible());
}

// Adds a pot and its storage to the menu fixture. The tests put items straight into the storage
// and let the panel work on the same data.
class MixingPanelTest : public CraftPanelsTest {
 protected:
  void SetUp() override {
    CraftPanelsTest::SetUp();
    pot = scene()->CreateObject("Pot")->AddComponent<MixingPot>();
    // The order matters, as the first recipe that fits is used. Broth stands before tea, so tea is
    // mixed only when broth can't be paid.
    pot->recipes = {I("broth"), I("tea")};
    pot->max_items = 3;
    // The same uid is later passed to ShowMixing, so inv and the panel share one inventory.
    inv = PlayerData::Get()->GetInventory(InventoryType::Storage, "pot1");
  }
  MixingPot* pot = nullptr;
  InventoryData* inv = nullptr;
};

TEST_F(MixingPanelTest, MixingPaysWholeStacksByTheFirstRecipeThatFitsAndTheResultIsTakenOnce) {
  // Without a storage uid there is nothing to bind to, so the panel must stay hidden.
  mixing->ShowMixing(p, pot, "");
  EXPECT_FALSE(mixing->IsVisible());
  mixing->ShowMixing(p, pot, "pot1");
  ASSERT_TRUE(mixing->IsVisible());
  // The size comes from the pot's max_items.
  EXPECT_EQ(inv->size, 3);
  EXPECT_FALSE(mixing->CanMix());  // empty pot

  inv->AddItemAt("herb", 0, 3, 0.f, "");
  inv->AddItemAt("stone", 1, 1, 0.f, "");
  inv->AddItemAt("log", 2, 1, 0.f, "");
  // broth needs two wood: only tea fits.
  EXPECT_FALSE(mixing->CanCraft(I("broth")));
  // Tea needs one herb, and slot 0 holds three.
  EXPECT_TRUE(mixing->CanCraft(I("tea")));
  mixing->OnClickMix();
  EXPECT_EQ(mixing->crafed_item, I("tea"));
  EXPECT_FALSE(inv->HasItemIn(0));  // one herb needed, the stack of 3 is spent
  // Tea has no stone in its cost, so that stack must survive.
  EXPECT_TRUE(inv->HasItemIn(1));
  EXPECT_FALSE(mixing->CanMix());  // the untaken result blocks mixing

  mixing->OnClickResult(mixing->result_slot.get());
  EXPECT_EQ(p->Inventory()->CountItem(I("tea")), 1);
  EXPECT_EQ(mixing->crafed_item, nullptr);
  // The result was handed over by the first click, so this one must not give a second tea.
  mixing->OnClickResult(mixing->result_slot.get());
  EXPECT_EQ(p->Inventory()->CountItem(I("tea")), 1);

  // Nothing fits now: mixing does nothing.
  mixing->OnClickMix();
  EXPECT_EQ(mixing->crafed_item, nullptr);
  // With the herbs gone neither recipe can be paid, and a failed mix must leave the pot's items
  // alone.
  EXPECT_TRUE(inv->HasItemIn(1));
}

TEST_F(MixingPanelTest, ClearOnMixEmptiesThePotAndHidingUnbindsIt) {
  pot->clear_on_mix = true;
  mixing->ShowMixing(p, pot, "pot1");
  inv->AddItemAt("herb", 0, 1, 0.f, "");
  // Stone is no part of tea, so its stack can disappear only through clear_on_mix.
  inv->AddItemAt("stone", 1, 2, 0.f, "");
  mixing->MixItems();
  EXPECT_EQ(mixing->crafed_item, I("tea"));
  EXPECT_FALSE(inv->HasItemIn(1));
  mixing->Hide();
  // An empty uid means that the panel is bound to no storage.
  EXPECT_EQ(mixing->GetStorageUID(), "");
  EXPECT_FALSE(mixing->CanMix());
}

}  // namespace

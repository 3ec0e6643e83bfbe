// The player's crafting: what a recipe costs and when it is paid, stations,
// timed crafting and its cancelling, build mode from the preview to the
// built object, learnt recipes, and where crafted items go.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"
#include "data/ConstructionData.h"
#include "data/DataTestUtil.h"
#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "core/WorldRecords.h"
#include "creatures/Character.h"
#include "data/CharacterData.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerBuildKey.h"
#include "player/PlayerCharacterCraft.h"
#include "player/PlayerCharacterInventory.h"
#include "player/PlayerTestUtil.h"
#include "render/TheAudio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "ui/BareHudUtil.h"
#include "ui/PlayerUI.h"
#include "world/Buildable.h"
#include "world/Construction.h"
#include "world/CraftStation.h"
#include "world/Item.h"
#include "world/Plant.h"
#include "world/Selectable.h"
#include "data/PlantData.h"
#include "engine/content/Template.h"

using namespace engine;
using namespace Kestrin;

namespace {

// Exercises the player's crafting against small JSON definitions in which each recipe isolates one
// rule, such as a filler group, a tool, a station or a duration. An item is checked, started and
// then completed, at once or after its duration. A construction, plant or creature first gets a
// preview in build mode, which is placed by a click, a key or a direct call and becomes the real
// object on completion. Materials are taken only on completion, after a second check. The fixture
// logs finished items and finished builds separately.
const char* kContent = R"([
  {"kind": "GroupData", "name": "group_wood", "group_id": "wood"},
  {"kind": "GroupData", "name": "group_bench", "group_id": "bench"},
  {"kind": "GroupData", "name": "group_basic", "group_id": "basic"},
  {"kind": "Template", "name": "loose_item", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Item", "snap_to_ground": false}]},
  {"kind": "ItemData", "name": "log", "id": "log", "groups": ["group_wood"], "item_template": "loose_item"},
  {"kind": "ItemData", "name": "twig", "id": "twig", "groups": ["group_wood"], "item_template": "loose_item"},
  {"kind": "ItemData", "name": "stone", "id": "stone", "item_template": "loose_item"},
  {"kind": "ItemData", "name": "hammer", "id": "hammer", "type": "Equipment", "equip_slot": "Hand",
   "groups": ["group_bench"], "inventory_max": 1, "item_template": "loose_item"},
  {"kind": "ItemData", "name": "torch", "id": "torch", "craft_items": ["log", "log"],
   "craft_fillers": ["group_wood", "group_wood", "group_wood"], "item_template": "loose_item"},
  {"kind": "ItemData", "name": "nail", "id": "nail", "craft_items": ["stone"], "craft_requirements": ["hammer"],
   "craft_quantity": 4, "inventory_max": 10, "item_template": "loose_item"},
  {"kind": "ItemData", "name": "chair", "id": "chair", "craft_items": ["log"], "craft_near": "group_bench",
   "item_template": "loose_item"},
  {"kind": "ItemData", "name": "rope", "id": "rope", "craft_items": ["twig"], "craft_duration": 3,
   "item_template": "loose_item"},
  {"kind": "ItemData", "name": "shelf", "id": "shelf", "craft_items": ["log"], "craft_requirements": ["workbench"],
   "item_template": "loose_item"},
  {"kind": "Template", "name": "fire_pit", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Construction"},
    {"type": "Buildable", "build_obstacle_radius": 0.3},
    {"type": "BoxCollider", "center": [0, 0.25, 0], "size": [0.6, 0.5, 0.6]}]},
  {"kind": "AudioClip", "name": "chime", "waveform": "Sine", "frequency": 440, "duration": 0.1},
  {"kind": "ConstructionData", "name": "campfire", "id": "campfire", "construction_template": "fire_pit",
   "groups": ["group_basic"], "craftable": true, "craft_items": ["log", "stone"], "craft_duration": 1,
   "craft_sound": "chime"},
  {"kind": "ConstructionData", "name": "fence", "id": "fence", "construction_template": "fire_pit",
   "groups": ["group_basic"], "craft_items": ["twig"]},
  {"kind": "PlantData", "name": "seedless", "id": "seedless", "craft_items": ["twig"]},
  {"kind": "Template", "name": "sapling_0", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Plant", "growth_stage": 0},
    {"type": "Buildable", "build_obstacle_radius": 0.3},
    {"type": "BoxCollider", "center": [0, 0.25, 0], "size": [0.6, 0.5, 0.6]}]},
  {"kind": "Template", "name": "sapling_1", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Plant", "growth_stage": 1},
    {"type": "Buildable", "build_obstacle_radius": 0.3}]},
  {"kind": "PlantData", "name": "sapling", "id": "sapling", "craft_items": ["twig"], "plant_template": "sapling_1",
   "growth_stage_templates": ["sapling_0", "sapling_1"]},
  {"kind": "ConstructionData", "name": "workbench", "id": "workbench", "construction_template": "fire_pit"},
  {"kind": "Template", "name": "pup", "components": [
    {"type": "Rigidbody", "use_gravity": false, "constraints": 112},
    {"type": "BoxCollider", "center": [0, 0.25, 0], "size": [0.4, 0.5, 0.6]},
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Buildable", "build_obstacle_radius": 0.3},
    {"type": "Character", "move_enabled": false}]},
  {"kind": "CharacterData", "name": "pup", "id": "pup", "character_template": "pup", "craft_items": ["stone"]}
])";

// Holds one player with its crafting component and logs what it announces. MakePlayer is left to
// each test, which can first set up a camera or HUD and choose position and slot count; it must
// run before Give or Count, which use the player pointer.
class PlayerCraftTest : public test::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    auto report = test::LoadDefinitions({{"content.json", kContent}});
    // The message is evaluated only when the assertion fails, so front() is never called on an
    // empty list.
    ASSERT_TRUE(report.problems().empty()) << report.problems().front().ToString();
    Floor();
  }

  // Slots, craft groups and the build key are set inside the creation callback, so they are in
  // place before the player's first frame. The handlers are subscribed after that frame and see
  // everything the test itself triggers.
  void MakePlayer(const Vec3& pos = {0, 0, 0}, int inventory_size = 15) {
    p = Player(pos, 0, [&](GameObject* go) {
      go->GetComponent<PlayerCharacterInventory>()->inventory_size = inventory_size;
      craft = go->AddComponent<PlayerCharacterCraft>();
      craft->craft_groups = {AssetDatabase::Main().Find<GroupData>("group_basic")};
      go->AddComponent<PlayerBuildKey>();
    });
    Frame();
    craft->onCraft.Subscribe([this](CraftData* d) { crafted.push_back(d->id); });
    craft->onBuild.Subscribe([this](Buildable* b) { built.push_back(b); });
  }
  static ItemData* I(const char* id) { return ItemData::Get(id); }
  static ConstructionData* C(const char* id) { return ConstructionData::Get(id); }
  void Give(const char* id, int n) { p->GetInventoryData()->AddItem(id, n, 0.f, ""); }
  int Count(const char* id) const { return p->Inventory()->CountItem(I(id)); }
  // A preview in build mode is a Construction too, so the IsBuilt test keeps it out of the result.
  std::vector<Construction*> BuiltOf(const char* id) const {
    std::vector<Construction*> out;
    for (Construction* c : Construction::GetAllOf(C(id)))
      if (c->IsBuilt()) out.push_back(c);
    return out;
  }

  PlayerCharacter* p = nullptr;
  PlayerCharacterCraft* craft = nullptr;
  std::vector<std::string> crafted;
  std::vector<Buildable*> built;
};

// The torch takes 2 logs by name and 3 of the wood group, to which logs also belong. A log set
// aside for the named part must not serve as a filler as well, so 4 logs are too few and 5 are
// enough.
TEST_F(PlayerCraftTest, NamedItemsAreNotCountedAgainTowardFillersOfTheirGroup) {
  MakePlayer();
  struct Case {
    int logs, twigs;
    bool can;
  };
  // The torch needs 2 logs and 3 more of the wood group.
  const std::vector<Case> cases = {{4, 0, false}, {5, 0, true}, {4, 1, true}, {2, 3, true}, {1, 4, false}};
  // The last case has 5 wood items like the ones that pass, but with 1 log the named part fails.
  // Clearing the items keeps one case from feeding the next.
  for (const Case& c : cases) {
    p->GetInventoryData()->items.clear();
    Give("log", c.logs);
    Give("twig", c.twigs);
    EXPECT_EQ(craft->CanCraft(I("torch")), c.can) << c.logs << " logs, " << c.twigs << " twigs";
  }
  EXPECT_FALSE(craft->CanCraft(nullptr));

  // Paid exactly once, in the same call when the recipe takes no time.
  p->GetInventoryData()->items.clear();
  Give("log", 4);
  Give("twig", 2);
  craft->StartCrafting(I("torch"));
  EXPECT_FALSE(craft->IsCrafting());
  EXPECT_EQ(Count("torch"), 1);
  // 4 logs and 2 twigs are 6 items and the torch takes 5. Which kind is left over depends on how
  // the fillers are picked, so only the sum is checked.
  EXPECT_EQ(Count("log") + Count("twig"), 1);  // 2 logs, then 3 of the group
  EXPECT_EQ(crafted, std::vector<std::string>{"torch"});
  EXPECT_EQ(craft->CountTotalCrafted(I("torch")), 1);
  // Completing with nothing in progress must do nothing; a second torch here would be a free one.
  craft->CompleteCrafting();  // nothing is in progress any more
  EXPECT_EQ(Count("torch"), 1);
}

TEST_F(PlayerCraftTest, RequirementsAreCheckedButKeptAndConstructionsCountInTheScene) {
  MakePlayer();
  Give("stone", 1);
  EXPECT_FALSE(craft->CanCraft(I("nail")));
  Give("hammer", 1);
  ASSERT_TRUE(craft->CanCraft(I("nail")));
  // One stone yields four nails through the recipe's craft_quantity, while the hammer is a
  // requirement and stays in the inventory.
  craft->CraftItem(I("nail"));
  EXPECT_EQ(Count("nail"), 4);
  EXPECT_EQ(Count("hammer"), 1);
  EXPECT_EQ(Count("stone"), 0);
  craft->CraftItem(I("nail"));  // no stone left: nothing made
  EXPECT_EQ(Count("nail"), 4);

  // A construction requirement counts built ones in the world, not items.
  Give("log", 1);
  EXPECT_EQ(craft->CountRequirements(C("workbench")), 0);
  EXPECT_FALSE(craft->CanCraft(I("shelf")));
  // Placed 5 m away on both axes and still counted.
  ASSERT_NE(Construction::Create(C("workbench"), {5, 0, 5}), nullptr);
  EXPECT_EQ(craft->CountRequirements(C("workbench")), 1);
  EXPECT_TRUE(craft->CanCraft(I("shelf")));
}

TEST_F(PlayerCraftTest, AStationGroupIsMetNearOneOrWithAnItemOfItEquipped) {
  MakePlayer();
  Give("log", 1);
  EXPECT_FALSE(craft->CanCraft(I("chair")));
  // With the second argument true the missing station no longer matters; the log is still in the
  // inventory.
  EXPECT_TRUE(craft->CanCraft(I("chair"), true));

  scene()->BeginBuild();
  GameObject* bench = scene()->CreateObject("Bench");
  bench->transform()->SetPosition({1.5f, 0, 0});
  // The group is added inside the build block, so the object is complete when it enters the scene.
  // Any selectable in the group will do; this one has no CraftStation.
  bench->AddComponent<Selectable>()->groups.push_back(AssetDatabase::Main().Find<GroupData>("group_bench"));
  scene()->EndBuild();
  Frame();
  EXPECT_TRUE(craft->CanCraft(I("chair")));
  bench->transform()->SetPosition({20, 0, 0});
  Frame();
  EXPECT_FALSE(craft->CanCraft(I("chair")));

  InventoryData* equip = p->GetEquipData();
  // The hammer belongs to the bench group, so wearing it replaces a station. It meets the
  // condition only while equipped, as the check after unequipping shows.
  equip->EquipItem(EquipSlot::Hand, "hammer", 0.f, "h1");
  EXPECT_TRUE(craft->CanCraft(I("chair")));
  equip->UnequipItem(EquipSlot::Hand);
  EXPECT_FALSE(craft->CanCraft(I("chair")));

  // The menu offers the station's groups while one is in range, else the
  // player's own; a station offering the group also meets it, within its
  // own range (beyond the reach of a selectable).
  GroupData* basic = AssetDatabase::Main().Find<GroupData>("group_basic");
  craft->craft_groups = {basic};
  EXPECT_EQ(craft->GetCraftGroups(), std::vector<GroupData*>{basic});
  EXPECT_EQ(craft->GetCraftStation(), nullptr);
  scene()->BeginBuild();
  GameObject* station_object = scene()->CreateObject("Workbench");
  station_object->transform()->SetPosition({2.5f, 0, 0});
  auto* station = station_object->AddComponent<CraftStation>();
  // This object is not in the bench group itself; it offers the group through its list of recipes,
  // which meets the chair's condition as well.
  station->craft_groups = {AssetDatabase::Main().Find<GroupData>("group_bench")};
  scene()->EndBuild();
  Frame();
  EXPECT_TRUE(craft->CanCraft(I("chair")));
  EXPECT_EQ(craft->GetCraftStation(), station);
  EXPECT_EQ(craft->GetCraftGroups().at(0)->group_id, "bench");
  // Moved from 2.5 to 4 with no frame in between, so the answers below come from the current
  // positions.
  station_object->transform()->SetPosition({4, 0, 0});
  EXPECT_FALSE(craft->CanCraft(I("chair"))) << "beyond the station's 3";
  EXPECT_EQ(craft->GetCraftGroups(), std::vector<GroupData*>{basic});
}

TEST_F(PlayerCraftTest, TimedCraftingPaysAtTheEndAndWalkingAwayCancelsWithNothingPaid) {
  MakePlayer();
  Give("twig", 2);
  craft->StartCraftingOrBuilding(I("rope"));
  EXPECT_TRUE(craft->IsCrafting());
  Seconds(1.5f);
  // Half of the rope's 3 seconds have passed, with both twigs still in the inventory.
  EXPECT_NEAR(craft->GetCraftProgress(), 0.5f, 0.02f);
  EXPECT_EQ(Count("twig"), 2);
  Hold(KeyCode::W, 20);
  EXPECT_FALSE(craft->IsCrafting());
  // Waits out the full duration after the cancel, to show that no timer left running completes the
  // rope later.
  Seconds(3.f);
  EXPECT_EQ(Count("twig"), 2);
  EXPECT_EQ(Count("rope"), 0);

  // Standing still it completes and pays then.
  craft->StartCraftingOrBuilding(I("rope"));
  Seconds(3.2f);
  EXPECT_FALSE(craft->IsCrafting());
  EXPECT_EQ(Count("rope"), 1);
  EXPECT_EQ(Count("twig"), 1);

  // Materials gone before the end: nothing made, nothing paid.
  craft->StartCraftingOrBuilding(I("rope"));
  // Takes the last twig while the rope is being made. The materials are checked again at the end,
  // so the crafting stops without a result instead of paying with what is no longer there.
  p->GetInventoryData()->RemoveItem("twig", 1);
  Seconds(3.2f);
  EXPECT_FALSE(craft->IsCrafting());
  EXPECT_EQ(Count("rope"), 1);
}

// With a single slot, the order of paying and giving decides where the nails go. The hammer is
// equipped, so it meets the requirement without taking up that slot.
TEST_F(PlayerCraftTest, ACraftedItemThatDoesNotFitIsDroppedAtTheFeet) {
  MakePlayer({2, 0, 1}, 1);
  p->GetEquipData()->EquipItem(EquipSlot::Hand, "hammer", 0.f, "h1");
  Give("stone", 1);  // the only slot
  // The cost is removed before the result is added. In the other order the stone would still fill
  // the slot and the nails would land on the ground.
  craft->CraftItem(I("nail"));  // paid first: the stone's slot takes the nails
  EXPECT_EQ(Count("nail"), 4);
  EXPECT_TRUE(Item::GetAll().empty());

  p->GetInventoryData()->items.clear();
  Give("log", 1);
  // Without payment the log keeps the only slot, so all 4 nails become one loose item of quantity
  // 4.
  craft->CraftItem(I("nail"), false);
  ASSERT_EQ(Item::GetAllOf(I("nail")).size(), 1u);
  Item* dropped = Item::GetAllOf(I("nail"))[0];
  EXPECT_EQ(dropped->quantity, 4);
  EXPECT_LT(Distance(dropped->transform()->position(), {2, 0, 1}), 0.05f);
  // Both crafts are announced, the dropped one included.
  EXPECT_EQ(crafted.size(), 2u);
}

// Follows a paid build through its stages: preview, confirmed spot, walk, a second of building,
// finished object. The log and the stone stay in the inventory until the last stage, so every
// earlier exit is free.
TEST_F(PlayerCraftTest, BuildModeConfirmsAClickedSpotWalksThereAndPaysOnlyWhenBuilt) {
  CameraRig({0, 10, -10}, {0, 0, 0});
  MakePlayer();
  Give("log", 1);
  Give("stone", 1);
  craft->StartCraftingOrBuilding(C("campfire"));
  ASSERT_TRUE(craft->IsBuildMode());
  Buildable* preview = craft->GetCurrentBuildable();
  EXPECT_EQ(Count("log"), 1);

  // The key that opened build mode does not place it.
  Frame([] { Input::InjectKeyDown(KeyCode::Space); });
  Frame([] { Input::InjectKeyUp(KeyCode::Space); });
  // Build mode has only just opened, so the key is ignored; the preview accepts it after a short
  // delay, which other tests wait out with 0.6 s.
  EXPECT_FALSE(craft->CanBuild());
  EXPECT_FALSE(craft->IsCrafting());

  const Vec3 spot(3, 0, 4);
  Click(ScreenOf(spot));
  EXPECT_LT(Distance(preview->transform()->position(), spot), 0.1f);
  // The click fixes the spot and sends the player walking. Nothing is built yet, which is why the
  // built list is still empty.
  EXPECT_TRUE(craft->ClickedBuild());
  EXPECT_TRUE(p->IsAutoMove());
  EXPECT_TRUE(BuiltOf("campfire").empty());
  EXPECT_EQ(Count("log"), 1);

  Seconds(4.f);  // the walk, then one second of building
  ASSERT_EQ(BuiltOf("campfire").size(), 1u);
  Construction* fire = BuiltOf("campfire")[0];
  EXPECT_LT(Distance(fire->transform()->position(), spot), 0.1f);
  // The finished construction has its own record in the player data under its unique id, so it
  // will be saved.
  EXPECT_NE(PlayerData::Get()->GetConstructed(fire->GetUID()), nullptr);
  EXPECT_EQ(Count("log"), 0);
  EXPECT_EQ(Count("stone"), 0);
  EXPECT_FALSE(craft->IsBuildMode());
  EXPECT_FALSE(craft->ClickedBuild());
  ASSERT_EQ(built.size(), 1u);
  // The event hands over the Buildable of the finished construction itself, so a listener can
  // reach the real object from it.
  EXPECT_EQ(built[0], fire->GetBuildable());
  EXPECT_EQ(craft->CountTotalCrafted(C("campfire")), 1);
  EXPECT_TRUE(crafted.empty()) << "a build is announced as built, not as crafted";
}

// The cases run one after another on the same player. The inventory is not refilled, so a count of
// 2 logs after every case also shows that no earlier one paid.
TEST_F(PlayerCraftTest, CancellingBuildModeDropsThePreviewAndCostsNothing) {
  MakePlayer();
  Give("log", 2);
  Give("stone", 2);
  struct Case {
    const char* what;
    std::function<void()> cancel;
  };
  const std::vector<Case> cases = {
      {"pause key", [&] { Frame([] { Input::InjectKeyDown(KeyCode::Escape); }); }},
      {"UI cancel key", [&] { Frame([] { Input::InjectKeyDown(KeyCode::Backspace); }); }},
      {"walking while building", [&] { Hold(KeyCode::S, 10); }},
  };
  for (const Case& c : cases) {
    craft->StartCraftingOrBuilding(C("campfire"));
    ASSERT_TRUE(craft->IsBuildMode()) << c.what;
    if (std::string(c.what) == "walking while building") {
      // This case needs a build already under way. The campfire takes 1 s and the key is held for
      // 10 frames, 0.2 s, so the walk interrupts it well before the end.
      craft->StartCraftBuilding(p->GetPosition() + Vec3(0, 0, 2));
      ASSERT_TRUE(craft->IsCrafting());
    }
    c.cancel();
    Frame();
    EXPECT_FALSE(craft->IsBuildMode()) << c.what;
    EXPECT_FALSE(craft->IsCrafting()) << c.what;
    EXPECT_TRUE(Construction::GetAll().empty()) << c.what;
    EXPECT_EQ(Count("log"), 2) << c.what;
    // Escape is let go so that it is not still held when the next case opens build mode.
    Frame([] { Input::InjectKeyUp(KeyCode::Escape); });
  }
}

TEST_F(PlayerCraftTest, WithoutPayingTheKeyBuildsWhereThePreviewStandsAndCallsBack) {
  MakePlayer();
  Buildable* called = nullptr;
  // The player has no materials at all; passing false for payment is what lets the build go
  // through. The callback receives the finished buildable.
  p->Crafting()->CraftConstructionBuildMode(C("campfire"), false, [&](Buildable* b) { called = b; });
  ASSERT_TRUE(craft->IsBuildMode());
  Buildable* preview = craft->GetCurrentBuildable();
  EXPECT_FALSE(craft->CanBuild());
  Seconds(0.6f);
  ASSERT_TRUE(craft->CanBuild());
  // No spot was clicked, so the key builds where the preview stands, with no walk before it.
  Frame([] { Input::InjectKeyDown(KeyCode::Space); });
  EXPECT_TRUE(craft->IsCrafting());
  Seconds(1.2f);
  // The preview is not replaced on completion: the very same object becomes the built one.
  EXPECT_EQ(called, preview);
  EXPECT_EQ(BuiltOf("campfire").size(), 1u);
  EXPECT_TRUE(p->IsDoingAction()) << "held a moment after building";

  // Paying, the cost is checked again at completion.
  Give("log", 1);
  Give("stone", 1);
  craft->CraftConstructionBuildMode(C("campfire"));
  Seconds(0.6f);
  // Giving a position starts the building directly, without confirming a spot or walking to it.
  craft->StartCraftBuilding(p->GetPosition() + Vec3(2, 0, 0));
  ASSERT_TRUE(craft->IsCrafting());
  // Removed halfway through the building second, so the check at completion fails. The player
  // keeps the remaining log and can try again from the preview.
  p->GetInventoryData()->RemoveItem("stone", 1);
  Seconds(1.2f);
  EXPECT_FALSE(craft->IsCrafting());
  EXPECT_TRUE(craft->IsBuildMode()) << "a failed completion keeps the preview";
  EXPECT_EQ(Count("log"), 1);
  EXPECT_EQ(BuiltOf("campfire").size(), 1u);
}

// A spot is checked twice, when it is chosen and again on arrival. The first check rejects the
// rock at (4, 0, 0); the second catches a crate that appears after the choice.
TEST_F(PlayerCraftTest, AnInvalidSpotIsNotConfirmedAndAnArrivalOnABlockedOneStartsNothing) {
  MakePlayer();
  Give("log", 1);
  Give("stone", 1);
  Box("Rock", {4, 0.5f, 0}, {1, 1, 1});
  craft->StartCraftingOrBuilding(C("campfire"));
  craft->TryBuildAt({4, 0, 0});
  EXPECT_FALSE(craft->ClickedBuild());
  craft->TryBuildAt({0, 0, 4});
  ASSERT_TRUE(craft->ClickedBuild());
  // Once a spot is confirmed, further attempts are ignored, so the walk keeps its target at (0, 0,
  // 4).
  craft->TryBuildAt({0, 0, 6});  // a confirmed spot stays
  EXPECT_LT(Distance(craft->GetCurrentBuildable()->transform()->position(), {0, 0, 4}), 0.05f);
  Box("Crate", {0, 0.5f, 4}, {1, 1, 1});
  Seconds(4.f);
  EXPECT_FALSE(craft->IsCrafting());
  EXPECT_TRUE(craft->IsBuildMode());
  // Arriving at a blocked spot starts nothing, but the confirmation and the preview both survive,
  // and the log is not spent.
  EXPECT_TRUE(craft->ClickedBuild());
  EXPECT_TRUE(BuiltOf("campfire").empty());
  EXPECT_EQ(Count("log"), 1);
}

TEST_F(PlayerCraftTest, LearntRecipesAndCraftCountsAreSaved) {
  MakePlayer();
  EXPECT_FALSE(craft->HasLearnt("rope"));
  craft->LearnCraft("rope");
  // An empty id is not recorded, which the check after loading confirms.
  craft->LearnCraft("");
  Give("stone", 1);
  Give("hammer", 1);
  craft->CraftItem(I("nail"));
  ASSERT_TRUE(PlayerData::Get()->Save());
  // Unloading makes sure the answers below come from the saved file. The same crafting component
  // is asked again, so it must look up the current player data each time and not keep the old
  // record.
  PlayerData::Unload();
  ASSERT_NE(PlayerData::Load("test"), nullptr);
  EXPECT_TRUE(craft->HasLearnt("rope"));
  EXPECT_FALSE(craft->HasLearnt(""));
  EXPECT_EQ(craft->CountTotalCrafted(I("nail")), 1);
  EXPECT_EQ(craft->CountTotalCrafted(nullptr), 0);
  // The reset clears the count of this one recipe back to 0.
  craft->ResetCraftCount(I("nail"));
  EXPECT_EQ(craft->CountTotalCrafted(I("nail")), 0);
}

// The key steps through the constructions the player may build and can pay for, then leaves build
// mode after the last. The campfire is marked craftable from the start; the fence has to be learnt
// first.
TEST_F(PlayerCraftTest, TheBuildKeyCyclesThroughWhatThePlayerCanBuildNow) {
  CameraRig({0, 10, -10}, {0, 0, 0});
  MakePlayer();
  const auto press = [&] {
    Frame([] { Input::InjectKeyDown(KeyCode::B); });
    Frame([] { Input::InjectKeyUp(KeyCode::B); });
  };
  // Gives the id of what is being previewed, or an empty string outside build mode, so a closed
  // build mode can be compared like any other step.
  const auto building = [&]() -> std::string {
    return craft->IsBuildMode() ? craft->current_build_data->id : "";
  };
  press();
  EXPECT_EQ(building(), "") << "nothing affordable";
  Give("twig", 1);
  press();
  EXPECT_EQ(building(), "") << "the fence is not learnt";
  // Learning the fence makes it available together with the twig given earlier; the log and the
  // stone then add the campfire.
  craft->LearnCraft("fence");
  Give("log", 1);
  Give("stone", 1);
  press();
  EXPECT_EQ(building(), "campfire");
  press();
  EXPECT_EQ(building(), "fence");
  // The fence was the last affordable entry, so this press closes build mode instead of going
  // round to the campfire.
  press();
  EXPECT_EQ(building(), "");
  EXPECT_TRUE(Construction::GetAll().empty()) << "each preview goes when the next comes";

  // A right click abandons the preview; the pointer moves it meanwhile.
  press();
  // Moving the pointer drags the preview along without confirming a spot. The right click then
  // drops it, and the log is still there.
  Frames(2, [&] { Input::InjectPointerMove(ScreenOf({2, 0, 3})); });
  EXPECT_LT(Distance(craft->GetCurrentBuildable()->transform()->position(), {2, 0, 3}), 0.1f);
  Frame([&] { Input::InjectMouseButton(1, true); });
  Frame([&] { Input::InjectMouseButton(1, false); });
  EXPECT_FALSE(craft->IsBuildMode());
  EXPECT_EQ(Count("log"), 1);
}

TEST_F(PlayerCraftTest, TheHUDsCancelAbandonsBuildModeAndABuildCancelsTheHUDsSelection) {
  PlayerUI* hud = test::MakeBareHud(scene(), 0).hud;
  // This HUD belongs to player 1. It is there to prove that the crafting of player 0 listens only
  // to its own HUD.
  PlayerUI* other_hud = test::MakeBareHud(scene(), 1).hud;
  TheAudio* audio = nullptr;
  scene()->BeginBuild();
  audio = scene()->CreateObject("Audio")->AddComponent<TheAudio>();
  scene()->EndBuild();
  MakePlayer();
  Give("log", 2);
  Give("stone", 2);

  craft->StartCraftingOrBuilding(C("campfire"));
  ASSERT_TRUE(craft->IsBuildMode());
  // The recipe's sound plays on the craft channel as soon as build mode opens, not when the object
  // is finished.
  ASSERT_NE(audio->GetChannel("craft"), nullptr);
  EXPECT_EQ(audio->GetChannel("craft")->clip, C("campfire")->craft_sound);
  EXPECT_FLOAT_EQ(audio->channels_volume["craft"], 0.8f);
  other_hud->CancelSelection();
  Frame();
  EXPECT_TRUE(craft->IsBuildMode()) << "another player's HUD";
  hud->CancelSelection();
  Frame();
  EXPECT_FALSE(craft->IsBuildMode());
  EXPECT_TRUE(Construction::GetAll().empty());

  int hud_cancels = 0;
  hud->onCancelSelection.Subscribe([&] { ++hud_cancels; });
  craft->StartCraftingOrBuilding(C("campfire"));
  craft->StartCraftBuilding(p->GetPosition() + Vec3(0, 0, 2));
  // Finishing a build also cancels the HUD's selection, and that cancel is the signal that
  // abandons build mode. The build must survive its own signal, so exactly one cancel and one
  // campfire are expected.
  Seconds(1.2f);
  EXPECT_EQ(hud_cancels, 1);
  EXPECT_EQ(BuiltOf("campfire").size(), 1u) << "the HUD's cancel during completion leaves the build alone";
  // One of the two logs went into this build; the build mode cancelled earlier took nothing.
  EXPECT_EQ(Count("log"), 1);
}

TEST_F(PlayerCraftTest, PlantsGoThroughTheirKind) {
  MakePlayer();
  Give("twig", 1);
  // A plant without stage templates cannot be made.
  PlantData* seedless = PlantData::Get("seedless");
  ASSERT_NE(seedless, nullptr);
  craft->StartCraftingOrBuilding(seedless);
  EXPECT_FALSE(craft->IsBuildMode());
  // A null result must not cost anything, so the plant has to exist before payment is taken.
  EXPECT_EQ(craft->CraftPlant(seedless, 0, true), nullptr);
  EXPECT_EQ(Count("twig"), 1) << "nothing made, nothing paid";

  PlantData* sapling = PlantData::Get("sapling");
  craft->StartCraftingOrBuilding(sapling);
  ASSERT_TRUE(craft->IsBuildMode());
  const Plant* preview = craft->GetCurrentBuildable()->GetComponent<Plant>();
  ASSERT_NE(preview, nullptr);
  // The preview uses the template of stage 0, although the definition's plant_template names the
  // stage 1 object.
  EXPECT_EQ(preview->growth_stage, 0) << "a sapling";
  // A plant's preview starts at the player's own position, so the key can place it there with no
  // walk.
  EXPECT_LT(Distance(craft->GetCurrentBuildable()->transform()->position(), p->GetPosition()), 0.05f);
  Seconds(0.6f);
  // The sapling has no craft duration, so this one frame places it, takes the twig and leaves
  // build mode.
  Frame([] { Input::InjectKeyDown(KeyCode::Space); });
  EXPECT_EQ(Count("twig"), 0);
  EXPECT_FALSE(craft->IsBuildMode());
  EXPECT_EQ(craft->CountTotalCrafted(sapling), 1);
  ASSERT_EQ(Plant::GetAllOf(sapling).size(), 1u);
  EXPECT_TRUE(Plant::GetAllOf(sapling)[0]->IsBuilt());
}

// The two ways of making a creature differ in when it is stored: the direct call saves it at once,
// while a build mode preview has no record until it is built.
TEST_F(PlayerCraftTest, ACreatureIsMadeInFrontPaidAndSavedOrPlacedAndSavedWhenBuilt) {
  MakePlayer();
  CharacterData* pup = CharacterData::Get("pup");
  ASSERT_NE(pup, nullptr);
  EXPECT_EQ(craft->CraftCharacter(pup, true), nullptr) << "no stone";
  Give("stone", 2);
  // Costs one of the two stones and leaves the other for the second creature.
  GameObject* made = craft->CraftCharacter(pup, true);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Count("stone"), 1);
  EXPECT_EQ(craft->CountTotalCrafted(pup), 1);
  // The new creature stands 0.8 in front of the player, along the direction the player faces.
  const Vec3 ahead = p->GetPosition() + p->transform()->forward() * 0.8f;
  EXPECT_LT(Distance(made->transform()->position(), ahead), 0.05f);
  Character* creature = made->GetComponent<Character>();
  ASSERT_NE(creature->SaveData(), nullptr);
  EXPECT_EQ(creature->SaveData()->character_id, "pup");
  made->transform()->SetPosition(p->GetPosition() + Vec3(4, 0, 0));  // out of the next one's way

  craft->CraftCharacterBuildMode(pup, true);
  ASSERT_TRUE(craft->IsBuildMode());
  Character* preview = craft->GetCurrentBuildable()->GetComponent<Character>();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->SaveData(), nullptr) << "nothing is stored for a preview";
  Seconds(0.6f);
  Frame([] { Input::InjectKeyDown(KeyCode::Space); });
  EXPECT_FALSE(craft->IsBuildMode());
  EXPECT_EQ(Count("stone"), 0);
  EXPECT_EQ(craft->CountTotalCrafted(pup), 2);
  // Read from the preview pointer taken earlier: building keeps that object and gives it its
  // record.
  ASSERT_NE(preview->SaveData(), nullptr) << "built: saved";
  // One record for each creature, the direct one and the placed one, matching the two in the
  // scene.
  EXPECT_EQ(PlayerData::Get()->trained_characters.size(), 2u);
  EXPECT_EQ(Character::GetAllOf(pup).size(), 2u);
}

}  // namespace

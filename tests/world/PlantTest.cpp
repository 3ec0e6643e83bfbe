/*
 * Grows, waters, harvests, cuts, saves and digs around plants in game time. Growing to another
 * stage replaces the whole object, so the tests look the plant up again through the registry, with
 * Only() or its uid, instead of keeping the pointer. One SowedPlantData record follows a grown
 * plant through these swaps, and a plant authored in a scene gets its first record when it first
 * grows. The later tests go through player actions, which depend on equipment or on frames for the
 * action to finish.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "data/PlantData.h"
#include "data/WeatherData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "world/Buildable.h"
#include "world/Craftable.h"
#include "world/Destructible.h"
#include "world/Item.h"
#include "world/Plant.h"
#include "world/Selectable.h"
#include "world/WeatherSystem.h"
#include "world/WorldTest.h"
#include "world/actions/ActionPlantCare.h"
#include "ui/ItemSlot.h"
#include "world/DigSpot.h"
#include "world/Destructible.h"
#include "data/InventoryData.h"
#include "engine/content/AssetDatabase.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

// A bush in three stages (8 game hours each), the last ripening a berry
// every 4 hours; a herb with one stage; a reed that sprouts again when cut.
const char* kContent = R"([
  {"kind": "Template", "name": "berry_item", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Item", "snap_to_ground": false}]},
  {"kind": "ItemData", "name": "berry", "id": "berry", "item_template": "berry_item"},
  {"kind": "Template", "name": "pebble_item", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Item", "snap_to_ground": false}]},
  {"kind": "ItemData", "name": "pebble", "id": "pebble", "item_template": "pebble_item", "inventory_max": 1},
  {"kind": "Template", "name": "bush_0", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Buildable"},
    {"type": "Plant", "data": "bush", "growth_stage": 0}]},
  {"kind": "Template", "name": "bush_1", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Buildable"},
    {"type": "Plant", "data": "bush", "growth_stage": 1}]},
  {"kind": "Template", "name": "bush_2", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Buildable"},
    {"type": "Plant", "data": "bush", "growth_stage": 2, "fruit": "berry", "fruit_grow_time": 4,
     "fruit_model": "Fruit"}],
   "children": [{"name": "Fruit", "position": [0, 1, 0]}]},
  {"kind": "PlantData", "name": "bush", "id": "bush", "plant_template": "bush_2",
   "growth_stage_templates": ["bush_0", "bush_1", "bush_2"]},
  {"kind": "Template", "name": "herb", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Plant", "data": "herb"}]},
  {"kind": "PlantData", "name": "herb", "id": "herb", "plant_template": "herb", "growth_stage_templates": ["herb"]},
  {"kind": "Template", "name": "reed", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Destructible", "hp": 5},
    {"type": "Plant", "data": "reed", "regrow_on_death": true, "fruit": "berry", "fruit_grow_time": 1,
     "death_on_harvest": true}]},
  {"kind": "PlantData", "name": "reed", "id": "reed", "plant_template": "reed", "growth_stage_templates": ["reed"]},
  {"kind": "GroupData", "name": "group_can", "group_id": "can"},
  {"kind": "ItemData", "name": "can", "id": "can", "type": "Equipment", "equip_slot": "Hand", "groups": ["group_can"],
   "durability_type": "UsageCount", "durability": 5},
  {"kind": "ItemData", "name": "bucket", "id": "bucket", "type": "Equipment", "equip_slot": "Hand",
   "groups": ["group_can"], "container_data": "empty_bucket"},
  {"kind": "ItemData", "name": "empty_bucket", "id": "empty_bucket", "type": "Equipment", "equip_slot": "Hand"},
  {"kind": "ActionWaterPlant", "name": "water", "required_item": "group_can"},
  {"kind": "ActionHarvest", "name": "harvest"},
  {"kind": "ActionDig", "name": "dig", "dig_range": 3},
  {"kind": "ItemData", "name": "shovel", "id": "shovel", "type": "Equipment", "equip_slot": "Hand",
   "durability_type": "UsageCount", "durability": 10},
  {"kind": "ActionCutPlant", "name": "cut_plant"},
  {"kind": "WeatherData", "name": "clear", "id": "clear"},
  {"kind": "WeatherData", "name": "rain", "id": "rain", "effect": "Rain"}
])";

class PlantTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Registered before any scene opens, so saved plants can be brought back when the scene
    // starts.
    Plant::RegisterRestorer();
    Load({{"plants.json", kContent}});
    OpenScene();
  }
  void TearDown() override {
    // The base tears the scene down first; only then can an entry left in the registry be told
    // from a live plant.
    WorldTest::TearDown();
    EXPECT_TRUE(Plant::GetAll().empty()) << "plants left registered after the scene went";
  }

  static PlantData* Def(const char* id) { return PlantData::Get(id); }
  // The one live plant (stages swap objects, so pointers do not last).
  static Plant* Only() { return Plant::GetAll().size() == 1 ? Plant::GetAll()[0] : nullptr; }
  // Steps whole seconds of game time at the game's clock, calling each() every frame.
  void Hours(float hours, float hours_per_second, const std::function<void()>& each = {}) {
    // At 60 frames per second, 15.5 hours at 0.5 hours per second are 31 seconds or 1860 frames.
    // Adding 0.5 rounds to the nearest frame, as the division may fall just below a whole number.
    // each runs before its frame, so what it changes already counts in that frame.
    const int frames = static_cast<int>(hours / hours_per_second * 60.f + 0.5f);
    for (int i = 0; i < frames; ++i) {
      if (each) each();
      StepFrames(1);
    }
  }
  PlayerCharacter* Picker(int slots) {
    PlayerCharacter* player = nullptr;
    Make("Picker", Vec3(1, 0, 0), [&](engine::GameObject* o) {
      // slots sets how many stacks fit, so Picker(1) is full after a single item. The size is set
      // before the player component joins the object.
      o->AddComponent<PlayerCharacterInventory>()->inventory_size = slots;
      player = o->AddComponent<PlayerCharacter>();
    });
    return player;
  }
};

// Two growths of 8 hours each lead from stage 0 to 2. Dry that is 16 hours, between the checks at
// 15.5 and 17; water doubles the speed, so 8 hours fall between 7.5 and 9.
TEST_F(PlantTest, GrowsThroughItsStagesInGameTimeTwiceAsFastWhenWatered) {
  constexpr float kRate = 0.5f;  // game hours per second
  struct Case {
    bool watered;
    float still_growing_at;  // game hours: not yet at the last stage
    float grown_by;
  };
  for (const Case& c : {Case{false, 15.5f, 17.f}, Case{true, 7.5f, 9.f}}) {
    SCOPED_TRACE(c.watered ? "watered" : "dry");
    // A new scene for each case, so the plant of the case before is not there when Only() looks
    // for a single one.
    OpenScene();
    AddGame(kRate);
    StepFrames(1);  // the scene's start: the save's plants are restored
    ASSERT_NE(Plant::Create(Def("bush"), Vec3(3, 0, 4), engine::Euler(0, 40, 0), 0), nullptr);
    auto water = [&] {
      // Tops the water up only when it has run out. The plant is looked up anew each time, as a
      // growth in between has replaced the object.
      if (c.watered && Only() && !Only()->HasWater()) Only()->Water();
    };
    Hours(c.still_growing_at, kRate, water);
    ASSERT_NE(Only(), nullptr);
    EXPECT_EQ(Only()->growth_stage, 1);
    EXPECT_FALSE(Only()->IsFullyGrown());
    Hours(c.grown_by - c.still_growing_at, kRate, water);
    Plant* grown = Only();
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->growth_stage, 2);
    EXPECT_TRUE(grown->IsFullyGrown());
    EXPECT_EQ(grown->transform()->position(), Vec3(3, 0, 4)) << "every stage stands where the first did";
    EXPECT_NEAR(engine::Angle(grown->transform()->rotation(), engine::Euler(0, 40, 0)), 0.f, 0.01f);
    ASSERT_NE(grown->SaveData(), nullptr);
    EXPECT_EQ(grown->SaveData()->growth_stage, 2);
    EXPECT_EQ(Data().sowed_plants.size(), 1u) << "one record follows the plant through its stages";
    EXPECT_EQ(UniqueID::GetByID(grown->GetUID()), grown->gameObject());
  }
}

// With a single stage the herb is fully grown from the start and GrowPlant leaves it alone. The
// second half checks that rain waters the dry herb but leaves a plant that already has water as it
// is.
TEST_F(PlantTest, APlantWithOneStageNeverGrowsAndRainWatersOnlyDryPlants) {
  AddGame(1.f);
  auto* clear = engine::AssetDatabase::Main().Find<WeatherData>("clear");
  auto* rain = engine::AssetDatabase::Main().Find<WeatherData>("rain");
  WeatherSystem* sky = nullptr;
  Make("Sky", Vec3(0), [&](engine::GameObject* o) {
    sky = o->AddComponent<WeatherSystem>();
    sky->default_weather = clear;  // and no others to draw from
  });
  StepFrames(1);
  Plant* herb = Plant::Create(Def("herb"), Vec3(0), 0);
  Plant* bush = Plant::Create(Def("bush"), Vec3(5, 0, 0), 0);
  ASSERT_NE(herb, nullptr);
  ASSERT_NE(bush, nullptr);
  EXPECT_EQ(herb->nb_stages, 1);
  EXPECT_EQ(bush->nb_stages, 3);
  EXPECT_TRUE(herb->IsFullyGrown());
  herb->GrowPlant();
  EXPECT_EQ(Plant::GetAll().size(), 2u);
  EXPECT_EQ(Plant::GetAll()[0], herb) << "nothing replaced";
  Hours(3.f, 1.f);
  EXPECT_EQ(herb->growth_stage, 0);
  EXPECT_FALSE(herb->HasWater());

  sky->ChangeWeather(rain);
  // The bush's 2 hours of water outlast the single hour of rain. Its multiplier of 1.5 differs
  // from the 2 that rain gives the herb, so a second watering would show.
  bush->water_duration = 2.f;
  bush->Water();
  bush->boost_mult = 1.5f;  // a manual watering of its own, which rain must not override
  Hours(1.f, 1.f);
  EXPECT_TRUE(herb->HasWater()) << "rain at its slow update";
  EXPECT_FLOAT_EQ(herb->boost_mult, 2.f);
  EXPECT_FLOAT_EQ(bush->boost_mult, 1.5f) << "already watered";
  engine::Destroy(sky->gameObject());  // no weather controller: no rain either
  Hours(6.f, 1.f);
  EXPECT_FALSE(herb->HasWater());
  EXPECT_FLOAT_EQ(herb->boost_mult, 1.f) << "the boost ends with the watering";
}

// The bush ripens a berry in 4 hours and shows it through the Fruit child. The fruit flag, the
// model and the saved count have to change together, and a harvest either moves the berry into the
// inventory or changes nothing.
TEST_F(PlantTest, FruitRipensIsHarvestedIntoTheInventoryAndStaysWhenItDoesNotFit) {
  AddGame(1.f);
  StepFrames(1);
  Plant* bush = Plant::Create(Def("bush"), Vec3(0), 2);
  ASSERT_NE(bush, nullptr);
  PlayerCharacter* picker = Picker(1);
  StepFrames(1);
  engine::GameObject* model = bush->fruit_model.get();
  ASSERT_NE(model, nullptr);
  EXPECT_FALSE(model->active_self()) << "no fruit yet";
  bush->Harvest(picker);
  EXPECT_EQ(Data().GetInventory(InventoryType::Inventory, 0)->CountItem("berry"), 0);

  Hours(5.f, 1.f);
  ASSERT_TRUE(bush->HasFruit());
  EXPECT_TRUE(model->active_self());
  EXPECT_EQ(Data().GetCustomInt(bush->GetSubUID("fruit")), 1);

  // A full inventory takes nothing and the fruit stays.
  InventoryData* bag = Data().GetInventory(InventoryType::Inventory, 0);
  // A pebble stack holds 1 and takes the only slot, so no berry fits.
  bag->AddItem("pebble", 1, 0.f, "p1");
  bush->Harvest(picker);
  EXPECT_TRUE(bush->HasFruit());
  EXPECT_EQ(bag->CountItem("berry"), 0);

  bag->items.clear();
  bush->Harvest(picker);
  EXPECT_FALSE(bush->HasFruit());
  EXPECT_FALSE(model->active_self());
  EXPECT_EQ(bag->CountItem("berry"), 1);
  EXPECT_EQ(Data().GetCustomInt(bush->GetSubUID("fruit")), 0);
  EXPECT_EQ(Only(), bush) << "harvesting does not kill it";
  bush->Harvest(picker);
  EXPECT_EQ(bag->CountItem("berry"), 1) << "one fruit, one harvest";
}

// The reed regrows on death and dies on harvest. Its death removes the record, counts as a kill,
// drops a ripe fruit and puts a new stage 0 plant with a record of its own on the same spot, all
// inside Kill().
TEST_F(PlantTest, ACutPlantDropsItsFruitAndSproutsAgainAndHarvestCanKill) {
  PlayerCharacter* picker = Picker(5);
  Plant* reed = Plant::Create(Def("reed"), Vec3(2, 0, 2), engine::Euler(0, 90, 0), 0);
  ASSERT_NE(reed, nullptr);
  const std::string uid = reed->GetUID();
  StepFrames(1);
  reed->GrowFruit();
  reed->Kill();
  EXPECT_EQ(Data().GetSowedPlant(uid), nullptr);
  EXPECT_EQ(PlayerCharacterData::Get(0)->GetKillCount("reed"), 1);
  ASSERT_EQ(Item::GetAll().size(), 1u) << "the ripe fruit lies on the ground";
  EXPECT_EQ(Item::GetAll()[0]->data, ItemData::Get("berry"));
  EXPECT_EQ(Item::GetAll()[0]->transform()->position(), Vec3(2, 0, 2));
  // Read without stepping a frame: the dead reed has already left the registry, or two plants
  // would be listed and Only() would return nullptr.
  Plant* sprout = Only();
  ASSERT_NE(sprout, nullptr) << "a new one at once";
  EXPECT_NE(sprout, reed);
  EXPECT_EQ(sprout->growth_stage, 0);
  EXPECT_FALSE(sprout->HasFruit());
  EXPECT_EQ(sprout->transform()->position(), Vec3(2, 0, 2));
  EXPECT_NEAR(engine::Angle(sprout->transform()->rotation(), engine::Euler(0, 90, 0)), 0.f, 0.01f);
  EXPECT_NE(sprout->SaveData(), nullptr);
  EXPECT_EQ(Data().sowed_plants.size(), 1u);
  StepFrames(1);

  // Harvesting a plant that dies on harvest kills it (and it sprouts again).
  sprout->GrowFruit();
  // The berry goes to the inventory and the death finds no fruit left to drop, so the one on the
  // ground is still that of the first reed.
  sprout->Harvest(picker);
  EXPECT_TRUE(sprout->IsDead());
  EXPECT_EQ(Data().GetInventory(InventoryType::Inventory, 0)->CountItem("berry"), 1);
  EXPECT_EQ(Item::GetAll().size(), 1u) << "the harvested fruit is not dropped too";
  StepFrames(1);
  EXPECT_EQ(Plant::GetAll().size(), 1u);
}

// An authored plant has no record, so its first growth marks the authored uid as removed and saves
// the new object under another uid. Both are needed on reload: without the mark the old bush would
// stand beside the grown one.
TEST_F(PlantTest, ASceneBushBecomesASavedPlantAtItsFirstGrowthAndKeepsItsStageAcrossAReload) {
  AddScenes({R"({"kind": "Scene", "name": "island", "objects": [
    {"name": "Game", "components": [{"type": "TheGame"}]},
    {"template": "bush_0", "name": "SceneBush", "position": [4, 0, -2], "overrides": {
      "": {"UniqueID": {"unique_id": "scene_bush"}}}},
    {"template": "bush_0", "name": "OtherBush", "position": [-4, 0, 2], "overrides": {
      "": {"UniqueID": {"unique_id": "other_bush"}}}}]})"});
  engine::SceneManager::LoadNow("island");
  StepFrames(1);
  ASSERT_EQ(Plant::GetAll().size(), 2u);
  Plant* placed = Plant::GetByUID("scene_bush");
  ASSERT_NE(placed, nullptr);
  EXPECT_FALSE(placed->was_spawned);
  EXPECT_EQ(placed->SaveData(), nullptr);

  placed->GrowPlant();
  EXPECT_TRUE(Data().IsObjectRemoved("scene_bush"));
  ASSERT_EQ(Data().sowed_plants.size(), 1u);
  // A copy, not a reference, because the uid is still needed after Unload() has thrown the save
  // away.
  const SowedPlantData record = Data().sowed_plants.begin()->second;
  EXPECT_EQ(record.plant_id, "bush");
  EXPECT_EQ(record.growth_stage, 1);
  EXPECT_EQ(Vec3(record.pos), Vec3(4, 0, -2));
  EXPECT_EQ(Plant::GetByUID("scene_bush"), nullptr);
  Plant* grown = Plant::GetByUID(record.uid);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(grown->growth_stage, 1);
  EXPECT_TRUE(grown->was_spawned);
  // Growth half way to the next stage is saved at the slow updates.
  grown->growth_progress = 3.f;
  StepFrames(40);
  // A saved plant of another scene stays there.
  Data().AddPlant("bush", "cave", Vec3(0), engine::QuatIdentity(), 2);
  ASSERT_TRUE(TheGame::Get()->Save());

  PlayerData::Unload();
  engine::SceneManager::LoadNow("island");
  StepFrames(1);
  EXPECT_EQ(Plant::GetByUID("scene_bush"), nullptr) << "the authored one stays gone";
  EXPECT_NE(Plant::GetByUID("other_bush"), nullptr);
  Plant* back = Plant::GetByUID(record.uid);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->growth_stage, 1);
  EXPECT_EQ(back->data, Def("bush"));
  EXPECT_EQ(back->gameObject()->parent()->name, "SaveFileSpawns");
  EXPECT_EQ(back->transform()->position(), Vec3(4, 0, -2));
  EXPECT_NEAR(back->growth_progress, 3.f, 0.05f);
  // The authored other_bush and the grown one are in the scene, while the save keeps two records:
  // the grown bush and the cave's.
  EXPECT_EQ(Plant::GetAll().size(), 2u) << "nothing of the cave";
  EXPECT_EQ(Data().sowed_plants.size(), 2u);
}

// The ways to make a plant differ in the stage they give and in whether they save. Creation by
// definition saves at once; a plant being placed in build mode has no record, is left out of
// counts and nearest searches, and can be cancelled without a trace in the save.
TEST_F(PlantTest, CreationCountingAndBuildMode) {
  // Creation by definition keeps the template's stage; loot makes a stage-0 plant.
  engine::GameObject* made = Craftable::Create(Def("bush"), Vec3(0));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetComponent<Plant>()->growth_stage, 2);
  // Stages run from 0 to 2, so 7 falls back to plant_template, which is bush_2.
  EXPECT_EQ(Plant::CreateBuildMode(Def("bush"), Vec3(9, 0, 0), 7)->growth_stage, 2) << "out of range";
  Plant* preview = Plant::CreateBuildMode(Def("bush"), Vec3(1, 0, 0), 1);
  ASSERT_NE(preview, nullptr);
  preview->buildable->StartBuild(nullptr);
  EXPECT_FALSE(preview->IsBuilt());
  EXPECT_EQ(preview->SaveData(), nullptr);
  // The bush at the origin is the one counted: the preview 1 unit away is skipped and the third
  // bush stands 9 units out, beyond the 5.
  EXPECT_EQ(Plant::CountInRange(Vec3(0), 5.f), 1) << "previews do not count";
  EXPECT_EQ(Craftable::CountSceneObjects(Def("bush"), Vec3(0), 5.f), 1);
  EXPECT_EQ(Plant::GetNearest(Vec3(1, 0, 0)), made->GetComponent<Plant>());
  EXPECT_EQ(Craftable::GetAllObjectsOf(Def("bush")).size(), 3u) << "listing takes every one";
  EXPECT_EQ(Data().sowed_plants.size(), 1u);

  // A cancelled preview is not a death.
  preview->GetSelectable()->Destroy();
  EXPECT_EQ(Data().sowed_plants.size(), 1u);
  EXPECT_EQ(Plant::Create(nullptr, Vec3(0), 0), nullptr);
  EXPECT_EQ(Plant::Spawn("nope"), nullptr);
  StepFrames(1);
}

}  // namespace

namespace {

// Watering needs a can in hand: a counted can loses a use, another kind is
// swapped for its container; the plant is watered at once.
TEST_F(PlantTest, WateringNeedsACanInHandAndWearsItOrLeavesItsContainer) {
  PlayerCharacter* gardener = Picker(5);
  const auto* water = engine::AssetDatabase::Main().Find<SAction>("water");
  Plant* bush = Plant::Create(Def("bush"), Vec3(2, 0, 0), 0);
  StepFrames(1);
  InventoryData* equip = gardener->GetEquipData();
  ASSERT_NE(equip, nullptr);
  EXPECT_FALSE(water->CanDoAction(gardener, bush->GetSelectable())) << "empty hands";

  // The can counts its uses, so one watering takes it from 5 to 4 and leaves it in the hand.
  equip->EquipItem(EquipSlot::Hand, "can", 5.f, "can_uid");
  ASSERT_TRUE(water->CanDoAction(gardener, bush->GetSelectable()));
  water->DoAction(gardener, bush->GetSelectable());
  EXPECT_TRUE(bush->HasWater());
  EXPECT_FLOAT_EQ(equip->GetEquippedItem(EquipSlot::Hand)->durability, 4.f);
  // Gives the first watering a second to finish before the gardener is asked to water again.
  StepFrames(60);

  Plant* herb = Plant::Create(Def("herb"), Vec3(-2, 0, 0), 0);
  equip->UnequipItem(EquipSlot::Hand);
  // The bucket has no durability but a container, so a watering replaces it with empty_bucket.
  // That one is outside group_can, which is why the action is then refused.
  equip->EquipItem(EquipSlot::Hand, "bucket", 0.f, "bucket_uid");
  StepFrames(1);
  water->DoAction(gardener, herb->GetSelectable());
  EXPECT_TRUE(herb->HasWater());
  EXPECT_EQ(equip->GetEquippedItemData(EquipSlot::Hand), ItemData::Get("empty_bucket"));
  EXPECT_FALSE(water->CanDoAction(gardener, herb->GetSelectable())) << "the empty bucket is no can";
}

// Both actions take a moment before they have an effect, and 40 frames cover the half second of
// the harvest. Harvest is refused until a fruit is ripe, and cutting needs a plant behind the
// Selectable, so a bare rock is refused.
TEST_F(PlantTest, HarvestIsOfferedOnARipeFruitAndCuttingAPlantBringsItBackToItsFirstStage) {
  PlayerCharacter* picker = Picker(5);
  const auto* harvest = engine::AssetDatabase::Main().Find<SAction>("harvest");
  const auto* cut = engine::AssetDatabase::Main().Find<SAction>("cut_plant");
  Plant* bush = Plant::Create(Def("bush"), Vec3(1, 0, 1), 2);
  StepFrames(1);
  EXPECT_FALSE(harvest->CanDoAction(picker, bush->GetSelectable()));
  bush->GrowFruit();
  ASSERT_TRUE(harvest->CanDoAction(picker, bush->GetSelectable()));
  harvest->DoAction(picker, bush->GetSelectable());
  EXPECT_EQ(Data().GetInventory(InventoryType::Inventory, 0)->CountItem("berry"), 0) << "not before the half second";
  StepFrames(40);
  EXPECT_EQ(Data().GetInventory(InventoryType::Inventory, 0)->CountItem("berry"), 1);

  ASSERT_TRUE(cut->CanDoAction(picker, Only()->GetSelectable()));
  cut->DoAction(picker, Only()->GetSelectable());
  StepFrames(40);
  ASSERT_NE(Only(), nullptr) << "the plant is kept";
  EXPECT_EQ(Only()->growth_stage, 0);
  Selectable* rock = nullptr;
  Make("Rock", Vec3(3, 0, 3), [&](engine::GameObject* o) { rock = o->AddComponent<Selectable>(); });
  EXPECT_FALSE(cut->CanDoAction(picker, rock));
}

}  // namespace

namespace {

// The hand slot of the equipment, as its equipment panel shows it.
class HandSlot : public ItemSlot {
 public:
  // Not owned; while it is null the three overrides return nullptr instead of reaching into an
  // inventory. index, from the base class, picks the slot.
  InventoryData* inv = nullptr;
  ItemData* GetItem() const override { return inv ? inv->GetItemData(index) : nullptr; }
  InventoryData* GetInventory() const override { return inv; }
  InventoryItemData* GetInventoryItem() const override { return inv ? inv->GetItem(index) : nullptr; }
};

// A shovel digs the dig spot in range rather than a plant there, and wears by one.
TEST_F(PlantTest, DiggingWithTheEquippedShovelDigsTheSpotAndLeavesThePlant) {
  PlayerCharacter* digger = Picker(5);
  const auto* dig = engine::AssetDatabase::Main().Find<SAction>("dig");
  // The herb is the nearer target at 1.5 units and the spot lies at 2.5, both within the dig_range
  // of 3. The spot must win all the same, so distance does not decide between a plant and a dig
  // spot.
  Plant::Create(Def("herb"), Vec3(1.5f, 0, 0), 0);
  engine::Ref<Destructible> spot;  // a dug spot's object goes away
  Make("Spot", Vec3(2.5f, 0, 0), [&](engine::GameObject* o) {
    o->AddComponent<Selectable>();
    spot = o->AddComponent<Destructible>();
    spot->hp = 1;
    o->AddComponent<DigSpot>();
  });
  StepFrames(1);
  InventoryData* equip = digger->GetEquipData();
  equip->EquipItem(EquipSlot::Hand, "shovel", 10.f, "shovel_uid");
  HandSlot hand;
  hand.inv = equip;
  hand.index = static_cast<int>(EquipSlot::Hand);
  HandSlot bag;
  bag.inv = Data().GetInventory(InventoryType::Inventory, 0);
  EXPECT_FALSE(dig->CanDoAction(digger, &bag)) << "a shovel digs from the hand only";
  ASSERT_TRUE(dig->CanDoAction(digger, &hand));

  dig->DoAction(digger, &hand);
  // 60 frames are 1 of the 1.5 seconds; the next 30 complete them.
  StepFrames(60);  // 1.5 s of digging
  EXPECT_FALSE(spot->IsDead()) << "not before the time is over";
  StepFrames(30);
  // The object may already have been removed by now, so an empty Ref counts as dug as well and is
  // tested first, before IsDead() is asked of it.
  EXPECT_TRUE(!spot || spot->IsDead());
  ASSERT_NE(Only(), nullptr) << "the plant is left";
  EXPECT_FALSE(Only()->IsDead());
  EXPECT_FLOAT_EQ(equip->GetEquippedItem(EquipSlot::Hand)->durability, 9.f);
}

}  // namespace

/*
 * Provides the content and the scene handling that station and device tests run on. SetUp puts the
 * definitions in the database, after which LoadIsland wraps a test's object list in a scene that
 * also holds a TheGame and loads it. SaveAndReload needs such a scene, since it saves through that
 * TheGame, drops the state in memory and loads the same scene again. Both set the clock speed
 * after loading, because each load brings a new TheGame.
 */
#include "world/StationTestUtil.h"

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "engine/scene/SceneManager.h"

namespace test {

namespace {
// Components name their children and other definitions by string, so renaming one means changing
// both places. The two loot rolls have probabilities 1 and 0 to keep the chest's filling
// predictable: one knife, three wood and no ore.
const char* kContent = R"([
  {"kind": "GroupData", "name": "group_lit", "group_id": "lit", "title": "Lit fire"},
  {"kind": "GroupData", "name": "group_wolf", "group_id": "wolf", "title": "Wolf"},
  {"kind": "GroupData", "name": "group_tools", "group_id": "tools", "title": "Tools"},
  {"kind": "Template", "name": "loose_item", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Item", "snap_to_ground": false}]},
  {"kind": "ItemData", "name": "wood", "id": "wood", "item_template": "loose_item"},
  {"kind": "ItemData", "name": "ore", "id": "ore", "item_template": "loose_item"},
  {"kind": "ItemData", "name": "ingot", "id": "ingot", "item_template": "loose_item"},
  {"kind": "ItemData", "name": "glass", "id": "glass", "item_template": "loose_item"},
  {"kind": "ItemData", "name": "knife", "id": "knife", "item_template": "loose_item",
   "durability_type": "UsageCount", "durability": 30},
  {"kind": "LootData", "name": "roll_always", "item": "wood", "quantity": 3, "probability": 1},
  {"kind": "LootData", "name": "roll_never", "item": "ore", "quantity": 2, "probability": 0},

  {"kind": "Template", "name": "campfire", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Construction"}, {"type": "Buildable"},
    {"type": "HeatSource"},
    {"type": "Firepit", "fire_group": "group_lit", "fire_fx": "Fire", "fuel_model": "Logs", "start_fuel": 2}],
   "children": [{"name": "Fire"}, {"name": "Logs"}]},
  {"kind": "ConstructionData", "name": "campfire", "id": "campfire", "construction_template": "campfire"},

  {"kind": "Template", "name": "furnace", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"},
    {"type": "Furnace", "spawn_point": "Out", "quantity_max": 3, "active_fx": "Glow"}],
   "children": [{"name": "Out", "position": [0, 0, -1.5]}, {"name": "Glow"}]},

  {"kind": "Template", "name": "chest", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"},
    {"type": "Storage", "storage_size": 4, "starting_items": ["knife", "roll_always", "roll_never"]},
    {"type": "ChestAnim", "chest_lid": "Lid"}],
   "children": [{"name": "Lid", "position": [0, 0.5, 0]}]},

  {"kind": "Template", "name": "spike_trap", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Construction"}, {"type": "Buildable"},
    {"type": "Trap", "damage": 30, "active_model": "Open", "triggered_model": "Shut"}],
   "children": [{"name": "Open"}, {"name": "Shut"}]},
  {"kind": "ConstructionData", "name": "spike_trap", "id": "spike_trap", "construction_template": "spike_trap",
   "durability_type": "UsageCount", "durability": 3}
])";
}  // namespace

void StationTest::SetUp() {
  WorldTest::SetUp();
  Load({{"content.json", kContent}});
}

// The objects are comma-separated JSON items without enclosing brackets. The separator after the
// Game object is added only when there are some, since a trailing comma would spoil the list.
void StationTest::LoadIsland(const std::string& objects, float hours_per_second) {
  AddScenes({R"({"kind": "Scene", "name": "island", "objects": [
    {"name": "Game", "components": [{"type": "TheGame"}]})" +
             std::string(objects.empty() ? "" : ",\n") + objects + "]}"});
  engine::SceneManager::LoadNow("island");
  // At 1 hour per second the multiplier is 3600 / 24 = 150; at 0 the clock stands still.
  Kestrin::TheGame::Get()->SetGameSpeedMultiplier(hours_per_second * 3600.f / 24.f);
}

void StationTest::SaveAndReload(float hours_per_second) {
  // A failed assertion returns from this helper only, and the calling test carries on with the old
  // scene.
  ASSERT_TRUE(Kestrin::TheGame::Get()->Save());
  // Without dropping the state first, the reload could go on using what is in memory and prove
  // nothing about the save. Pointers into the old state or scene must be fetched again afterwards.
  Kestrin::PlayerData::Unload();
  engine::SceneManager::LoadNow("island");
  Kestrin::TheGame::Get()->SetGameSpeedMultiplier(hours_per_second * 3600.f / 24.f);
}

void StationTest::StepSeconds(float seconds) { StepFrames(static_cast<int>(seconds * 60.f + 0.5f)); }

}  // namespace test

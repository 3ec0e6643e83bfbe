/*
 * Sets up and tears down the world that tests run in, and builds objects for them. A test first
 * loads definitions, then opens a scene, then adds objects; those helpers all go through Make,
 * which holds back waking until the components are configured. Pointers handed out belong to
 * objects of the current scene and end with it. After the scene is gone, TearDown checks that no
 * object is left in the static lists.
 */
#include "world/WorldTest.h"

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "player/PlayerControlsMouse.h"
#include "player/TheCamera.h"
#include "world/Construction.h"
#include "world/Craftable.h"
#include "world/Item.h"
#include "world/Selectable.h"

namespace test {

// The position in growth_stage_templates matches each template's growth_stage: index 0 is
// sapling_0 and index 1 is sapling_1. The boulder's template and its spawn data share a name and
// refer to each other, which works because lookups go by type as well as name.
const char* const kSaplingAndBoulder = R"([
  {"kind": "Template", "name": "sapling_0", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Buildable"}, {"type": "Plant", "growth_stage": 0}]},
  {"kind": "Template", "name": "sapling_1", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Buildable"}, {"type": "Plant", "growth_stage": 1}]},
  {"kind": "PlantData", "name": "sapling", "id": "sapling", "plant_template": "sapling_1",
   "growth_stage_templates": ["sapling_0", "sapling_1"]},
  {"kind": "Template", "name": "boulder", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Spawnable", "data": "boulder"}]},
  {"kind": "SpawnData", "name": "boulder", "id": "boulder", "object_template": "boulder"}
])";

void WorldTest::SetUp() {
  CoreTest::SetUp();
  // The restorers are registered before any scene is opened, so they are in place when saved items
  // and constructions have to be rebuilt.
  Kestrin::Item::RegisterRestorer();
  Kestrin::Construction::RegisterRestorer();
}

void WorldTest::TearDown() {
  // The base class has to run first, since it takes the scene down. Checked earlier, the lists
  // would still hold the test's live objects. Anything left afterwards would also turn up in the
  // next test's GetAll.
  CoreTest::TearDown();
  EXPECT_TRUE(Kestrin::Selectable::GetAll().empty()) << "selectables left registered after the scene went";
  EXPECT_TRUE(Kestrin::Selectable::GetAllActive().empty());
  EXPECT_TRUE(Kestrin::Item::GetAll().empty());
  EXPECT_TRUE(Kestrin::Construction::GetAll().empty());
  EXPECT_TRUE(Kestrin::Craftable::GetAll().empty());
  EXPECT_TRUE(Kestrin::PlayerCharacter::GetAll().empty());
}

void WorldTest::Load(const ContentFiles& files) {
  engine::LoadReport report = LoadDefinitions(files);
  // The message is evaluated only on failure, so front() is never called on an empty list. Only
  // the first problem is shown, and the assertion leaves this function, not the calling test.
  ASSERT_TRUE(report.ok()) << report.problems().front().ToString();
}

void WorldTest::LoadShippedContent() {
  engine::LoadReport report;
  engine::AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
  for (const auto& p : report.problems()) ADD_FAILURE() << p.ToString();
  // The registries are filled from the database, so this has to follow the folder load.
  Kestrin::TheData::LoadRegistries();
}

void WorldTest::OpenScene() {
  engine::SceneManager::CreateScene("island");
  Kestrin::PlayerData::NewGame("test");
}

Kestrin::TheGame* WorldTest::AddGame(float hours_per_second) {
  // Make runs the build function before it returns, so capturing this local by reference is fine
  // and the pointer is set by the time it is used.
  Kestrin::TheGame* game = nullptr;
  Make("Game", engine::vec3::zero, [&](engine::GameObject* obj) { game = obj->AddComponent<Kestrin::TheGame>(); });
  // The clock runs game_time_mult (24 without settings) game seconds per real second.
  game->SetGameSpeedMultiplier(hours_per_second * 3600.f / 24.f);
  return game;
}

// Components added between BeginBuild and EndBuild do not wake until EndBuild. The position is set
// before build runs, so both the function and the waking components see the object in its final
// place. An empty function gives a bare object.
engine::GameObject* WorldTest::Make(const std::string& name, const engine::Vec3& pos,
                                    const std::function<void(engine::GameObject*)>& build) {
  engine::Scene* s = scene();
  s->BeginBuild();
  engine::GameObject* obj = s->CreateObject(name);
  obj->transform()->SetPosition(pos);
  if (build) build(obj);
  s->EndBuild();
  return obj;
}

// The setup function runs inside the build, so fields it changes are in place before the
// selectable wakes. It may be null.
Kestrin::Selectable* WorldTest::MakeSelectable(const std::string& name, const engine::Vec3& pos,
                                               const std::function<void(Kestrin::Selectable*)>& setup) {
  Kestrin::Selectable* select = nullptr;
  Make(name, pos, [&](engine::GameObject* obj) {
    select = obj->AddComponent<Kestrin::Selectable>();
    if (setup) setup(select);
  });
  return select;
}

Kestrin::PlayerCharacter* WorldTest::MakePlayer(int id, const engine::Vec3& pos, bool with_inventory) {
  Kestrin::PlayerCharacter* player = nullptr;
  Make("Player" + std::to_string(id), pos, [&](engine::GameObject* obj) {
    player = obj->AddComponent<Kestrin::PlayerCharacter>();
    // The id has to be set before the component wakes, or the player would start under its default
    // id.
    player->player_id = id;
    if (with_inventory) obj->AddComponent<Kestrin::PlayerCharacterInventory>();
  });
  return player;
}

// The target is used as the position of the camera's own object.
Kestrin::TheCamera* WorldTest::MakeCamera(const engine::Vec3& target) {
  Kestrin::TheCamera* camera = nullptr;
  Make("Camera", target, [&](engine::GameObject* obj) { camera = obj->AddComponent<Kestrin::TheCamera>(); });
  return camera;
}

// Needs a current state, from OpenScene or a loaded game; without one this dereferences null. Ask
// again after a reload rather than keeping the reference, since unloading discards the state
// behind it.
Kestrin::PlayerData& WorldTest::Data() { return *Kestrin::PlayerData::Get(); }

}  // namespace test

/*
 * Gives each game-core test a blank start and takes away what it added. SetUp builds the engine
 * fixture first, then empties the process-wide state: the current save, the mobile flag, three
 * game hooks and the item tables. TearDown unregisters the restorers whose names the Add helpers
 * gathered in restorers_, then empties that state again, so one test cannot leak into the next.
 */
#include "CoreTest.h"

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "data/ItemData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Serialize.h"

namespace test {

KESTRIN_REFLECT_IMPL(TestPlayer)

void CoreTest::ResetState() {
  Kestrin::PlayerData::Unload();
  Kestrin::TheGame::SetMobile(false);
  Kestrin::TheGame::afterLoad.Clear();
  Kestrin::TheGame::afterNewGame.Clear();
  Kestrin::TheGame::beforeChangeScene.Clear();
  Kestrin::ItemData::item_data.clear();
  Kestrin::ItemData::item_dict.clear();
}

void CoreTest::SetUp() {
  EngineTest::SetUp();
  engine::TypeRegistry::Register<TestPlayer>();
  ResetState();
}

void CoreTest::TearDown() {
  EngineTest::TearDown();  // the scene goes first: its components still see the state
  for (const std::string& name : restorers_) Kestrin::TheGame::UnregisterRestorer(name);
  ResetState();
  EXPECT_TRUE(Kestrin::UniqueID::dict_id.empty()) << "uids left registered after the scene went";
  EXPECT_TRUE(Kestrin::GamePlayer::GetAll().empty());
}

// The database takes ownership through the moved pointer, so the returned one must not be deleted.
// Fields changed through it change the registered definition itself.
Kestrin::ItemData* CoreTest::AddItem(const std::string& id, Kestrin::DurabilityType type, float durability) {
  auto item = std::make_unique<Kestrin::ItemData>();
  item->name = id;
  item->id = id;
  item->durability_type = type;
  item->durability = durability;
  auto* raw = static_cast<Kestrin::ItemData*>(engine::AssetDatabase::Main().Add(std::move(item)));
  Kestrin::ItemData::Load();
  return raw;
}

void CoreTest::AddScenes(const std::vector<std::string>& scene_json) {
  auto& db = engine::AssetDatabase::Main();
  engine::LoadReport report;
  int n = 0;
  // Numbering restarts at 0 on each call: two texts become scene0.json and scene1.json.
  for (const std::string& text : scene_json) db.LoadJsonText(text, "scene" + std::to_string(n++) + ".json", report);
  db.Resolve(report);
  ASSERT_TRUE(report.ok()) << report.problems().front().ToString();
}

void CoreTest::AddRestorer(const std::string& name, int order, std::function<void()> fn) {
  restorers_.push_back(name);
  // The context is dropped here, so fn must capture whatever it needs.
  Kestrin::TheGame::RegisterRestorer(name, order, [fn](const Kestrin::TheGame::RestoreContext&) { fn(); });
}

void CoreTest::AddRecordRestorer(Kestrin::TheGame::RecordKind kind, const std::string& name,
                                 std::function<void(const std::string&, engine::GameObject*)> fn) {
  restorers_.push_back(name);
  Kestrin::TheGame::RegisterRecordRestorer(kind, name, std::move(fn));
}

}  // namespace test

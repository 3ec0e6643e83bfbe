/*
 * Spawns the scene data object from a small set of definitions and checks what its creation sets
 * off: registries filled from one folder, settings published, and the interface, audio and
 * selector objects placed in the scene. The fixture loads the definitions but leaves the
 * registries empty, so whatever a test finds there came from the spawned component. Each test
 * arranges the scene first and calls Spawn after, because the component looks at the scene and the
 * platform when it is created.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestUtil.h"
#include "data/AssetData.h"
#include "data/CraftData.h"
#include "data/DataTestUtil.h"
#include "data/GameData.h"
#include "data/ItemData.h"
#include "data/SpawnData.h"
#include "core/TheGame.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using namespace Kestrin;

namespace {

// Answers to the controller name the way the real controller class would.
class NamedController : public engine::Component {
 public:
  // Keeps the pointer and not a copy, so the name has to outlive the component.
  explicit NamedController(const char* type) : type_(type) {}
  const char* TypeName() const override { return type_; }

 private:
  const char* type_;
};

// The log and the bush lie under "data", the folder the TheData component names in load_folder;
// the gem lies beside it to show that the folder limits what is registered.
const test::ContentFiles kContent = {
    {"data/items.json", R"([
      {"kind": "ItemData", "name": "log", "id": "log"},
      {"kind": "SpawnData", "name": "bush", "id": "bush"}
    ])"},
    {"other/items.json", R"({"kind": "ItemData", "name": "gem", "id": "gem"})"},
    {"settings.json", R"([
      {"kind": "GameData", "name": "game", "game_time_mult": 48},
      {"kind": "Template", "name": "desktop_ui"},
      {"kind": "Template", "name": "touch_ui"},
      {"kind": "Template", "name": "audio"},
      {"kind": "Template", "name": "selector"},
      {"kind": "AssetData", "name": "assets", "ui_canvas": "desktop_ui", "ui_canvas_mobile": "touch_ui",
       "audio_manager": "audio", "action_selector": "selector"},
      {"kind": "Template", "name": "scene_data",
       "components": [{"type": "TheData", "data": "game", "assets": "assets", "load_folder": "data"}]}
    ])"},
};

class TheDataTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::LoadReport report = test::LoadDefinitions(kContent, "none");  // registries start empty
    ASSERT_TRUE(report.ok()) << report.problems().front().ToString();
    // Guards the premise of the tests: had the load filled the registries already, finding the log
    // after Spawn would prove nothing.
    ASSERT_TRUE(ItemData::GetAll().empty());
    scene_ = engine::SceneManager::CreateScene("game");
  }
  void TearDown() override {
    // The mobile flag is static and outlives the scene, so it is put back here, even after a
    // failed test, before the next one picks its interface.
    TheGame::SetMobile(false);
    EngineTest::TearDown();
  }
  engine::GameObject* Spawn() {
    return engine::AssetDatabase::Main().Find<engine::Template>("scene_data")->Instantiate(*scene_);
  }
  // Looks at root objects alone and compares the whole name, so a child of the same name would not
  // be counted.
  int Count(const char* name) const {
    int n = 0;
    for (engine::GameObject* r : scene_->roots())
      if (r->name == name) ++n;
    return n;
  }
  engine::Scene* scene_ = nullptr;
};

TEST_F(TheDataTest, CreationLoadsTheRegistriesFromItsFolderAndPlacesTheSharedObjects) {
  engine::GameObject* obj = Spawn();
  TheData* the = obj->GetComponent<TheData>();
  ASSERT_NE(the, nullptr);
  EXPECT_EQ(TheData::Get(), the);
  EXPECT_NE(ItemData::Get("log"), nullptr);
  EXPECT_EQ(ItemData::Get("gem"), nullptr);  // outside load_folder
  EXPECT_EQ(SpawnData::Get("bush")->name, "bush");
  // Two definitions come from the folder, but only the log counts as craft data; the bush is spawn
  // data alone.
  EXPECT_EQ(CraftData::GetAll().size(), 1u);

  ASSERT_NE(GameData::Get(), nullptr);
  EXPECT_FLOAT_EQ(GameData::Get()->game_time_mult, 48.f);
  EXPECT_EQ(AssetData::Get(), engine::AssetDatabase::Main().Find<AssetData>("assets"));
  EXPECT_EQ(Count("desktop_ui"), 1);
  EXPECT_EQ(Count("touch_ui"), 0);
  EXPECT_EQ(Count("audio"), 1);
  EXPECT_EQ(Count("selector"), 1);
}

TEST_F(TheDataTest, TouchInterfaceWhenTheGameRunsOnAPhone) {
  TheGame::SetMobile(true);
  Spawn();
  EXPECT_EQ(Count("desktop_ui"), 0);
  EXPECT_EQ(Count("touch_ui"), 1);
}

TEST_F(TheDataTest, ControllersAlreadyInTheSceneAreNotCreatedAgain) {
  scene_->CreateObject("UI")->AddComponent<NamedController>(TheData::kUIControllerType);
  scene_->CreateObject("Audio")->AddComponent<NamedController>(TheData::kAudioControllerType);
  scene_->CreateObject("Selector")->AddComponent<NamedController>(TheData::kActionSelectorType);
  Spawn();
  EXPECT_EQ(Count("desktop_ui"), 0);
  EXPECT_EQ(Count("audio"), 0);
  EXPECT_EQ(Count("selector"), 0);
}

TEST_F(TheDataTest, GetFindsAnInstanceInTheSceneAndForgetsADestroyedOne) {
  EXPECT_EQ(TheData::Get(), nullptr);
  EXPECT_EQ(GameData::Get(), nullptr);
  EXPECT_EQ(AssetData::Get(), nullptr);

  // Created inactive: not woken, so not remembered, but found by the search.
  engine::GameObject* holder = scene_->CreateObject("Holder");
  holder->SetActive(false);
  engine::GameObject* child = scene_->CreateObject("Data", holder);
  TheData* the = child->AddComponent<TheData>();
  EXPECT_EQ(TheData::Get(), nullptr);  // inactive objects are not searched
  holder->SetActive(true);
  EXPECT_EQ(TheData::Get(), the);

  // Destroying the parent takes the child with TheData along; a frame is stepped before the lookup
  // is expected to come back empty.
  engine::Destroy(holder);
  StepFrames(1);
  EXPECT_EQ(TheData::Get(), nullptr);
}

TEST_F(TheDataTest, RegistriesSurviveTheSceneThatFilledThem) {
  Spawn();
  engine::SceneManager::CreateScene("next");
  // The new scene has no TheData, yet the definitions it registered can still be looked up.
  EXPECT_EQ(TheData::Get(), nullptr);
  EXPECT_NE(ItemData::Get("log"), nullptr);
}

}  // namespace

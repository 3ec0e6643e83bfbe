// Every scene of the build list, built as the game builds it: each placed
// feature finds what it works with (a chest its player's storage panel, a
// player its HUD, the game its interface and sound). A feature placed in
// content without what it needs fails here instead of doing nothing in play.

#include <gtest/gtest.h>

#include "core/SceneNeeds.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAnim.h"
#include "world/Storage.h"
#include "world/WorldTest.h"

using namespace Kestrin;

namespace {

class ShippedScenesTest : public test::WorldTest {};

TEST_F(ShippedScenesTest, EveryFeatureOfEveryBuiltSceneHasWhatItNeeds) {
  engine::LoadReport report;
  engine::AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
  for (const auto& p : report.problems()) ADD_FAILURE() << p.ToString();
  TheData::LoadRegistries();
  const std::vector<std::string> scenes = engine::SceneManager::GetBuildList();
  ASSERT_FALSE(scenes.empty());
  int played = 0;  // scenes with a player; a check of none would prove nothing
  for (const std::string& name : scenes) {
    SCOPED_TRACE(name);
    engine::SceneManager::LoadNow(name);
    StepFrames(3);
    engine::Scene* scene = engine::SceneManager::GetCurrentScene();
    ASSERT_NE(scene, nullptr);
    played += !PlayerCharacter::GetAll().empty();
    for (const std::string& line : FindUnmetSceneNeeds(*scene)) ADD_FAILURE() << line;
  }
  EXPECT_GE(played, 2);
}

TEST_F(ShippedScenesTest, AFeaturePlacedWithoutWhatItNeedsIsNamed) {
  OpenScene();
  AddGame();
  MakePlayer(0, engine::Vec3(0.f));
  Make("Chest", engine::Vec3(2, 0, 0), [](engine::GameObject* go) { go->AddComponent<Storage>(); });
  Make("Doll", engine::Vec3(4, 0, 0), [](engine::GameObject* go) { go->AddComponent<PlayerCharacterAnim>(); });
  StepFrames(1);
  const std::vector<std::string> lines = FindUnmetSceneNeeds(*engine::SceneManager::GetCurrentScene());
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("Chest: Storage needs a StoragePanel for player 0"));
  EXPECT_TRUE(has("Doll: PlayerCharacterAnim needs an Animator under the character"));
  EXPECT_TRUE(has("Game: TheGame needs a TheUI"));
  EXPECT_TRUE(has("Game: TheGame needs a TheAudio"));
}

}  // namespace

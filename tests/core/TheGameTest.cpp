/*
 * Runs whole scenes frame by frame and checks the game controller: its clock and decay, pausing,
 * scene transitions, saving and loading, and how saved records are brought back. SceneJson builds
 * small scenes with a controller and a player, and Open loads one and runs the frame in which the
 * game starts. A test that needs a particular state makes it with PlayerData::NewGame and fills it
 * before Open, because the restore happens in that first frame. The current state and the
 * controller are global and may be replaced by a load or a scene change, so the fixture looks them
 * up afresh.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CoreTest.h"
#include "core/PlayerData.h"
#include "core/SaveSystem.h"
#include "core/SavedStateInspector.h"
#include "core/SceneNav.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "data/ConstructionData.h"
#include "data/ItemData.h"
#include "data/SpawnData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/TheCamera.h"
#include "render/TheAudio.h"
#include "ui/BlackPanel.h"
#include "world/Construction.h"
#include "world/Item.h"
#include "world/Spawnable.h"

using namespace Kestrin;
using engine::Vec3;

namespace {
// extra is pasted in right after the player, inside the objects array, so it has to begin with a
// comma. The player starts at (1, 0, 1), which later tests use as the scene's own placement.
std::string SceneJson(const std::string& name, const std::string& extra = "") {
  return R"({"kind": "Scene", "name": ")" + name + R"(", "objects": [
    {"name": "Game", "components": [{"type": "TheGame"}]},
    {"name": "Player", "position": [1, 0, 1], "components": [{"type": "TestPlayer"}]})" +
         extra + "]}";
}
// The island has a camera and the black overlay; the cave an exit zone.
constexpr const char* kIslandExtras = R"(,
    {"name": "Camera", "components": [{"type": "Camera"}, {"type": "TheCamera"}]},
    {"name": "Black", "components": [{"type": "BlackPanel"}]})";
// Entry 2 leads to the zone's position plus its offset: (10, 0, 10) + (0, 0.5, 2) = (10, 0.5, 12).
constexpr const char* kCaveExtras = R"(,
    {"name": "Exit", "position": [10, 0, 10], "components": [
      {"type": "ExitZone", "entry_index": 2, "entry_offset": [0, 0.5, 2]}]})";
}  // namespace

class TheGameTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    AddScenes({SceneJson("island", kIslandExtras), SceneJson("cave", kCaveExtras)});
  }
  // Loads a scene and runs its first frame.
  TheGame* Open(const std::string& name) {
    engine::SceneManager::LoadNow(name);
    StepFrames(1);
    // The controller belongs to the scene just opened. After a change of scene, call TheGame::Get
    // again and do not keep this pointer.
    return TheGame::Get();
  }
  // Looked up at each call, since every scene has a player object of its own.
  test::TestPlayer* Player() { return scene()->Find("Player")->GetComponent<test::TestPlayer>(); }
  // Loading or starting a game makes another state current, so a reference kept from before would
  // not show it.
  PlayerData& Data() { return *PlayerData::Get(); }
};

TEST_F(TheGameTest, CreationMakesAStateCurrentAndFirstFrameStartsTheGame) {
  int started = 0;
  // Loaded without Open, so that the test can subscribe before the first frame, in which the event
  // is raised.
  engine::SceneManager::LoadNow("island");
  TheGame* game = TheGame::Get();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(TheGame::Find(), game);
  ASSERT_NE(PlayerData::Get(), nullptr);  // at creation, before any frame
  EXPECT_EQ(Data().filename, "player");
  game->onStartNewGame.Subscribe([&] { ++started; });
  StepFrames(1);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(Data().current_scene, "island");
  // A default step is a sixtieth of a second, so one frame gives about 0.0167.
  EXPECT_GT(Data().play_time, 0.01f);
  EXPECT_FALSE(Data().IsNewGame());
  ASSERT_NE(scene()->Find("SaveFileSpawns"), nullptr);
  // The debug inspector shows the current state.
  const SavedStateInspector* inspector = scene()->GetSystem<SavedStateInspector>();
  ASSERT_NE(inspector, nullptr);
  EXPECT_EQ(inspector->InspectorTitle(), "Saved state");
  EXPECT_EQ(inspector->InspectorState()["filename"], "player");
  StepFrames(5);
  // Further frames must not start the game again.
  EXPECT_EQ(started, 1);
  EXPECT_FALSE(TheGame::IsMobile());
  TheGame::SetMobile(true);
  EXPECT_TRUE(TheGame::IsMobile());
}

TEST_F(TheGameTest, ClockRunsInGameHours) {
  TheGame* game = Open("island");
  EXPECT_FLOAT_EQ(game->GetGameTimeSpeed(), 24.f);
  // 24 game hours pass in 3600 real seconds, and 24 / 3600 = 1 / 150.
  EXPECT_FLOAT_EQ(game->GetGameTimeSpeedPerSec(), 1.f / 150.f);  // a game day per real hour

  // At real time, an hour of play is an hour of the day.
  game->SetGameSpeedMultiplier(1.f / 24.f);
  const float start = Data().day_time;
  // 14400 steps of 0.25 s are 3600 s, one real hour. start was read after the frame Open ran, so
  // that frame does not count in the difference.
  StepFrames(14400, 0.25f);
  EXPECT_FLOAT_EQ(game->GetGameTimeSpeed(), 1.f);
  EXPECT_NEAR(Data().day_time - start, 1.f, 5e-3);  // float steps of 1/14400 h
  EXPECT_NEAR(Data().play_time, 3600.f, 1.f);
}

TEST_F(TheGameTest, DayRollsOverToExactlyZero) {
  TheGame* game = Open("island");
  Data().day = 3;
  Data().day_time = 23.9f;
  game->SetGameSpeedMultiplier(1000.f);  // 0.11 game hours in one frame
  StepFrames(1);
  EXPECT_EQ(Data().day, 4);
  // 23.9 + 0.11 passes 24, and the remainder of about 0.01 is dropped: the new day begins at 0 and
  // not at 0.01.
  EXPECT_EQ(Data().day_time, 0.f);
  EXPECT_TRUE(game->IsNight());
  Data().day_time = 12.f;
  EXPECT_FALSE(game->IsNight());
  // The boundary itself: 18 already counts as night.
  Data().day_time = 18.f;
  EXPECT_TRUE(game->IsNight());
}

TEST_F(TheGameTest, PauseFlagsAreIndependent) {
  TheGame* game = Open("island");
  std::vector<bool> raised;
  game->onPause.Subscribe([&](bool p) { raised.push_back(p); });

  // The script and the player each have a flag, and the game is paused while either is set.
  game->PauseScripts();
  game->Unpause();  // the player's unpause does not lift the script's pause
  EXPECT_TRUE(game->IsPaused());
  EXPECT_TRUE(game->IsPausedByScript());
  EXPECT_FALSE(game->IsPausedByPlayer());
  // The event is raised on each call with the combined state, so the player's Unpause also reports
  // true here.
  EXPECT_EQ(raised, (std::vector<bool>{true, true}));

  const float before = Data().day_time;
  StepFrames(10);
  EXPECT_EQ(Data().day_time, before);  // nothing runs while paused

  game->Pause();
  game->UnpauseScripts();
  EXPECT_TRUE(game->IsPaused());
  game->Unpause();
  EXPECT_FALSE(game->IsPaused());
  // Traced on: Pause gives true, UnpauseScripts still true because of the player's flag, and the
  // last Unpause false.
  EXPECT_EQ(raised, (std::vector<bool>{true, true, true, true, false}));
  StepFrames(1);
  EXPECT_GT(Data().day_time, before);
}

TEST_F(TheGameTest, DecayOfItemsConstructionsBonusesAndRegrowth) {
  // One item for each way of wearing out. Only the spoiling one may lose durability just by lying
  // on the ground.
  AddItem("meat", DurabilityType::Spoilage, 10.f);
  AddItem("sword", DurabilityType::UsageCount, 10.f);
  AddItem("torch", DurabilityType::UsageTime, 10.f);
  // AddScenes takes other assets too, here an array of construction data, a template and the spawn
  // data that refers to it.
  AddScenes({R"([
    {"kind": "ConstructionData", "name": "campfire", "id": "campfire", "durability_type": "UsageTime", "durability": 10},
    {"kind": "ConstructionData", "name": "tent", "id": "tent", "durability_type": "Spoilage", "durability": 10},
    {"kind": "ConstructionData", "name": "wall", "id": "wall", "durability_type": "UsageCount", "durability": 10},
    {"kind": "Template", "name": "oak_tree", "components": [{"type": "UniqueID"}, {"type": "Spawnable", "data": "oak"}]},
    {"kind": "SpawnData", "name": "oak", "id": "oak", "object_template": "oak_tree"}])"});
  // Loaded after the assets were added, so that the data can be found by id below.
  ConstructionData::Load();
  SpawnData::Load();

  TheGame* game = Open("island");
  engine::GameObject* ground = scene()->CreateObject("Ground");
  ground->SetLayer(9);
  // The box is 1 high with its centre at y -0.5, so its top lies at y 0, the height at which the
  // tree regrows. Layer 9 matches the bit 1 << 9 in the regrowth record.
  ground->transform()->SetPosition(Vec3(0, -0.5f, 0));
  ground->AddComponent<engine::BoxCollider>()->SetSize(Vec3(20, 1, 20));

  PlayerData& d = Data();
  d.AddDroppedItem("meat", "island", Vec3(0), 1, 1.5f, "meat_here");
  // The same item in another scene separates two things: the record decays everywhere, but is
  // removed only in the scene being played.
  d.AddDroppedItem("meat", "cave", Vec3(0), 1, 1.5f, "meat_there");
  d.AddDroppedItem("sword", "island", Vec3(0), 1, 1.5f, "sword");
  d.AddDroppedItem("torch", "island", Vec3(0), 1, 1.5f, "torch");
  // AddConstruction makes the uid itself, so it is copied from the record it returns.
  const std::string fire = d.AddConstruction("campfire", "island", Vec3(0), engine::QuatIdentity(), 1.5f)->uid;
  const std::string tent = d.AddConstruction("tent", "island", Vec3(0), engine::QuatIdentity(), 1.5f)->uid;
  const std::string wall = d.AddConstruction("wall", "island", Vec3(0), engine::QuatIdentity(), 1.5f)->uid;
  InventoryData* bag = d.GetInventory(InventoryType::Inventory, 0);
  bag->AddItemAt("meat", 0, 2, 5.f, "m");
  PlayerCharacterData* p = d.GetPlayerCharacter(0);
  // Half an hour runs out within the hour that follows, while the bonus of 100 hours drops to 99.
  p->AddTimedBonus(BonusType::SpeedBoost, 1.f, 0.5f);
  p->AddTimedBonus(BonusType::ArmorBoost, 1.f, 100.f);
  RegrowthData here, there;
  here.uid = "oak1";
  here.data_id = "oak";
  here.scene = "island";
  here.pos = Vec3(2, 0, 3);
  here.layer = 1 << 9;
  here.probability = 1.f;
  here.time = 0.5f;
  // A copy that differs only in uid and scene, so any difference in the result is due to the
  // scene.
  there = here;
  there.uid = "oak2";
  there.scene = "cave";
  d.AddWorldRegrowth("oak1", here);
  d.AddWorldRegrowth("oak2", there);
  // The objects of this scene, found by uid.
  std::map<std::string, engine::Ref<engine::GameObject>> objects;
  // Creates an object with the uid of a saved record and keeps a Ref to it, which tests as false
  // once the object is destroyed.
  auto place = [&](const std::string& uid) {
    engine::GameObject* obj = scene()->CreateObject("obj_" + uid);
    obj->AddComponent<UniqueID>()->SetUID(uid);
    objects[uid] = obj;
    return obj;
  };
  Item* meat = place("meat_here")->AddComponent<Item>();
  meat->data = ItemData::Get("meat");
  meat->was_spawned = true;
  // The first pair sets the element type, a std::string with a const char*, and the braces after
  // it are converted to that.
  for (const auto& [uid, id] : {std::pair{fire, "campfire"}, {tent, "tent"}, {wall, "wall"}}) {
    Construction* construction = place(uid)->AddComponent<Construction>();
    construction->data = ConstructionData::Get(id);
    construction->was_spawned = true;
  }

  game->SetGameSpeedMultiplier(150.f);  // one game hour per real second
  StepFrames(60);                       // one second
  // 1.5 hours less the one that passed leaves 0.5. The tolerance allows for about one frame, a
  // sixtieth of an hour.
  EXPECT_NEAR(d.GetDroppedItem("meat_here")->durability, 0.5f, 0.02f);
  EXPECT_EQ(d.GetDroppedItem("sword")->durability, 1.5f);  // use wears it, not time
  EXPECT_EQ(d.GetDroppedItem("torch")->durability, 1.5f);  // worn only when equipped
  EXPECT_NEAR(d.GetConstructed(fire)->durability, d.GetConstructed(tent)->durability, 1e-6);  // time of use decays like spoilage
  EXPECT_NEAR(d.GetConstructed(fire)->durability, 0.5f, 0.02f);
  EXPECT_EQ(d.GetConstructed(wall)->durability, 1.5f);
  EXPECT_NEAR(bag->GetItem(0)->durability, 4.f, 0.02f);
  EXPECT_EQ(p->timed_bonus_effects.count(BonusType::SpeedBoost), 0u);
  EXPECT_NEAR(p->timed_bonus_effects.at(BonusType::ArmorBoost).time, 99.f, 0.02f);
  // The expired record of this scene brought its object back; the other waits, at zero or below, for its scene.
  EXPECT_FALSE(d.HasWorldRegrowth("oak1"));
  const std::vector<Spawnable*> regrown = Spawnable::GetAllOf(SpawnData::Get("oak"));
  ASSERT_EQ(regrown.size(), 1u);
  EXPECT_EQ(regrown[0]->transform()->position(), Vec3(2, 0, 3));
  ASSERT_TRUE(d.HasWorldRegrowth("oak2"));
  // 0.5 less one hour is about -0.5. The record is overdue but stays, as its object can be made
  // only in the cave.
  EXPECT_LE(d.GetWorldRegrowth("oak2")->time, 0.f);
  // Nothing has run out yet, so all the objects must still be there.
  for (const auto& [uid, obj] : objects) EXPECT_TRUE(obj) << uid;

  // 36 frames are 0.6 s, so 0.6 game hours: the 0.5 left falls to about -0.1 and the records of
  // this scene are spent.
  StepFrames(36);
  // Spent records of this scene take their objects with them; the other scene's waits for it.
  EXPECT_FALSE(objects["meat_here"]);
  EXPECT_EQ(d.GetDroppedItem("meat_here"), nullptr);
  // Below zero, yet still recorded, because the cave is not the scene being played.
  EXPECT_LT(d.GetDroppedItem("meat_there")->durability, 0.f);
  EXPECT_FALSE(objects[fire]);
  EXPECT_FALSE(objects[tent]);
  EXPECT_TRUE(objects[wall]);
  EXPECT_EQ(d.GetConstructed(fire), nullptr);
  EXPECT_NE(d.GetConstructed(wall), nullptr);
}

TEST_F(TheGameTest, MusicPlaysRandomTracksOfThePlaylistOneAfterAnother) {
  AddScenes({R"([
    {"kind": "AudioClip", "name": "tune_a", "duration": 0.2},
    {"kind": "AudioClip", "name": "tune_b", "frequency": 330, "duration": 0.2},
    {"kind": "GameData", "name": "game", "music_playlist": ["tune_a", "tune_b"]}])",
             R"({"kind": "Scene", "name": "concert", "objects": [
    {"name": "Game", "components": [{"type": "TheGame"}, {"type": "TheData", "data": "game"}]},
    {"name": "Audio", "components": [{"type": "TheAudio"}]}]})"});
  // The mixer is shared by the whole program, so plays from before must not be counted.
  engine::AudioMixer::Main().ClearHistory();
  Open("concert");
  TheAudio* audio = TheAudio::Get();
  ASSERT_NE(audio, nullptr);
  ASSERT_TRUE(audio->IsMusicPlaying("music"));
  const engine::AudioSource* channel = audio->GetMusicChannel("music");
  EXPECT_FALSE(channel->loop) << "a track ends and another follows";
  EXPECT_FLOAT_EQ(channel->volume, 0.5f * Data().music_volume);

  // At 0.2 s each, ten seconds hold at most about 50 tracks. Asking for more than 40 allows for
  // the frames lost between one track and the next, and with that many random picks both tunes are
  // all but sure to turn up.
  StepFrames(600);  // ten seconds of 0.2 s tracks
  std::map<std::string, int> tracks;
  for (const engine::PlayRecord& r : engine::AudioMixer::Main().history())
    if (r.object == "AudioChannel-music") ++tracks[r.clip];
  EXPECT_EQ(tracks.size(), 2u);
  EXPECT_GT(tracks["tune_a"] + tracks["tune_b"], 40);
}

TEST_F(TheGameTest, TwoTransitionsStartOne) {
  std::vector<std::string> changes;
  // Subscribed before Open, yet the list is still empty further down: LoadNow does not raise this
  // event, a transition does.
  TheGame::beforeChangeScene.Subscribe([&](std::string s) { changes.push_back(s); });
  TheGame* game = Open("island");
  // The scene starts in black, which fades away.
  BlackPanel* overlay = BlackPanel::Get();
  ASSERT_NE(overlay, nullptr);
  // IsVisible tells where the overlay is heading and GetAlpha how far it has come. At the start it
  // is already hiding while still almost opaque.
  EXPECT_FALSE(overlay->IsVisible());
  EXPECT_GT(overlay->GetAlpha(), 0.9f);
  StepFrames(30);
  EXPECT_TRUE(overlay->IsFullyHidden());

  game->TransitionToScene("cave", 2);
  // Ignored, because a transition is already running. The entry index found in the cave is
  // therefore 2 and not 3.
  game->TransitionToScene("cave", 3);
  EXPECT_TRUE(game->scene_transition);
  EXPECT_TRUE(overlay->IsVisible());
  EXPECT_LT(overlay->GetAlpha(), 0.5f) << "it fades to black, not at once";
  StepFrames(30);
  EXPECT_TRUE(changes.empty());  // the fade lasts a second
  // 30 and 40 frames make about 1.17 s, just past the fade, so the change has happened by now.
  StepFrames(40);
  EXPECT_EQ(changes, std::vector<std::string>{"cave"});
  EXPECT_EQ(scene()->name(), "cave");
  EXPECT_EQ(Data().current_scene, "cave");
  EXPECT_EQ(Data().current_entry_index, 2);
  EXPECT_FALSE(TheGame::Get()->scene_transition);  // a fresh controller

  engine::LogCapture log;
  // An unknown scene is logged and leaves scene_transition unset, so a later transition can still
  // start.
  TheGame::Get()->TransitionToScene("nowhere", 1);
  EXPECT_TRUE(log.Contains("Scene don't exist: nowhere"));
  EXPECT_FALSE(TheGame::Get()->scene_transition);
  TheGame::GoToScene("", 1);
  EXPECT_FALSE(engine::SceneManager::HasPendingChange());
  // The refused call carried entry 1, which must not reach the state.
  EXPECT_EQ(Data().current_entry_index, 2);
}

TEST_F(TheGameTest, SaveThenLoadPutsThePlayersBack) {
  TheGame* game = Open("island");
  Player()->transform()->SetPosition(Vec3(5, 1, -3));
  int before_save = 0;
  game->beforeSave.Subscribe([&](std::string name) {
    EXPECT_EQ(name, "slot");
    ++before_save;
  });
  ASSERT_TRUE(game->Save("slot"));
  EXPECT_EQ(before_save, 1);
  // Saving sets the index to -1, which makes the restore use the saved positions and not an exit
  // zone.
  EXPECT_EQ(Data().current_entry_index, -1);
  EXPECT_EQ(Data().current_scene, "island");
  EXPECT_EQ(PlayerData::GetLastSave(), "slot");
  EXPECT_TRUE(SaveSystem::DoesFileExist("slot"));

  // The position and the day are changed after saving, so the values checked below can come only
  // from the file.
  Player()->transform()->SetPosition(Vec3(0));
  Data().day = 99;  // not saved
  int loaded = 0;
  TheGame::afterLoad.Subscribe([&] { ++loaded; });
  ASSERT_TRUE(TheGame::Load("slot"));
  // afterLoad is raised inside Load, before the new scene exists. Handlers find the loaded state
  // but not yet its objects.
  EXPECT_EQ(loaded, 1);
  StepFrames(2);  // the scene loads, then restores
  EXPECT_EQ(Data().day, 1);
  EXPECT_EQ(Player()->transform()->position(), Vec3(5, 1, -3));
  EXPECT_EQ(Vec3(Data().GetPlayerCharacter(0)->position), Vec3(5, 1, -3));
  ASSERT_NE(TheCamera::Get(), nullptr);
  EXPECT_EQ(TheCamera::Get()->GetTargetPos(), Vec3(5, 1, -3)) << "the camera jumped to the player";
  EXPECT_TRUE(TheGame::Load());  // the last save
}

TEST_F(TheGameTest, EntryIndexPlacesPlayersAtTheExitZone) {
  // The state is made before the scene is opened, so the controller finds it and does not start
  // one of its own.
  PlayerData* d = PlayerData::NewGame("slot");
  d->current_scene = "cave";
  d->current_entry_index = 2;
  Open("cave");
  EXPECT_EQ(Player()->transform()->position(), Vec3(10, 0.5f, 12));
  // The players look the way the offset points on the ground: (0, 0.5, 2) without its height is
  // the direction (0, 0, 1).
  EXPECT_NEAR(engine::Distance(Player()->transform()->forward(), Vec3(0, 0, 1)), 0.f, 1e-5f);
  // The target lies one unit ahead of the player, from z 12 to z 13.
  EXPECT_EQ(Player()->facing_target, Vec3(10, 0.5f, 13));
  // The record follows the player, so a save made right away holds the new place.
  EXPECT_EQ(Vec3(d->GetPlayerCharacter(0)->position), Vec3(10, 0.5f, 12));

  // No such zone, entry 0, or a save of another scene: the scene's own placement.
  for (auto [scene_name, entry] : {std::pair<const char*, int>{"cave", 5}, {"cave", 0}, {"island", -1}}) {
    d->current_scene = scene_name;
    d->current_entry_index = entry;
    // A position far from all others, which would show at once if it were used where it should not
    // be.
    d->GetPlayerCharacter(0)->position = Vec3(50, 0, 50);
    Open("cave");
    EXPECT_EQ(Player()->transform()->position(), Vec3(1, 0, 1)) << scene_name << " " << entry;
  }
}

TEST_F(TheGameTest, RestoreRunsInOrderForThisSceneOnly) {
  std::vector<std::string> calls;
  using Kind = TheGame::RecordKind;
  // The callback gets the uid of a record and the object under which to create what it stands for.
  AddRecordRestorer(Kind::DroppedItems, "items", [&](const std::string& uid, engine::GameObject* parent) {
    EXPECT_EQ(parent->name, "SaveFileSpawns");
    calls.push_back("item " + uid);
  });
  AddRecordRestorer(Kind::Constructions, "constructions",
                    [&](const std::string& uid, engine::GameObject*) { calls.push_back("construction " + uid); });
  AddRecordRestorer(Kind::SpawnedObjects, "spawned",
                    [&](const std::string& uid, engine::GameObject*) { calls.push_back("spawned " + uid); });
  AddRecordRestorer(Kind::SowedPlants, "plants",
                    [&](const std::string& uid, engine::GameObject*) { calls.push_back("plant " + uid); });
  AddRecordRestorer(Kind::TrainedCharacters, "characters",
                    [&](const std::string& uid, engine::GameObject*) { calls.push_back("character " + uid); });
  // One above kPlayers falls between the players and the pets, so the callback must already see
  // the player in place. Those registered for a kind of record come after the game's own of that
  // kind, as the list below shows.
  AddRestorer("after players", TheGame::RestoreOrder::kPlayers + 1, [&] {
    calls.push_back("after players at " + engine::ToString(Player()->transform()->position()));
  });
  // "built_constructions", "trained_characters", "sowed_plants", "spawned_objects" and "dropped_items" are
  // the world objects' own, registered with the game's features.
  EXPECT_EQ(TheGame::GetRestorerNames(),
            (std::vector<std::string>{"built_constructions", "constructions", "players", "after players", "pets",
                                      "trained_characters", "characters", "sowed_plants", "plants",
                                      "spawned_objects", "spawned", "dropped_items", "items"}));

  PlayerData* d = PlayerData::NewGame("slot");
  d->current_scene = "island";
  d->current_entry_index = -1;
  d->GetPlayerCharacter(0)->position = Vec3(2, 0, 2);
  d->AddDroppedItem("log", "island", Vec3(0), 1, 0.f, "i1");
  // i2 and s2 belong to the cave and must not appear among the calls.
  d->AddDroppedItem("log", "cave", Vec3(0), 1, 0.f, "i2");
  // Put straight into the maps to give the records known uids, as the Add functions make their
  // own.
  d->built_constructions["c1"] = {"c1", "wall", "island", {}, {}, 1.f};
  d->sowed_plants["p1"] = {"p1", "corn", "island", {}, {}, 0};
  d->trained_characters["t1"] = {"t1", "wolf", "island", {}, {}};
  // Here the data id comes first and the uid second, the other way round from the records above.
  d->spawned_objects["s1"] = {"rock", "s1", "island", {}, {}, 1.f};
  d->spawned_objects["s2"] = {"rock", "s2", "cave", {}, {}, 1.f};
  Open("island");
  // The player's restored position appears between the construction and the character, which
  // proves the order as well as the placement.
  EXPECT_EQ(calls, (std::vector<std::string>{"construction c1", "after players at " + engine::ToString(Vec3(2, 0, 2)),
                                             "character t1", "plant p1", "spawned s1", "item i1"}));
}

TEST_F(TheGameTest, PetsAppearNextToTheirOwner) {
  PlayerData* d = PlayerData::NewGame("slot");
  d->GetPlayerCharacter(0)->AddPet("dog1", "dog");
  d->GetPlayerCharacter(0)->AddPet("dog2", "dog");
  // This pet is also a trained character, with a record in another scene that has to be moved to
  // the owner's.
  d->AddCharacter("dog", "cave", Vec3(0), engine::QuatIdentity());
  // The uid was made by AddCharacter. It is the only entry in the map, so begin() is that one.
  std::string trained = d->trained_characters.begin()->first;
  d->GetPlayerCharacter(0)->AddPet(trained, "dog");
  Open("island");
  for (const char* uid : {"dog1", "dog2"}) {
    SceneObjectData* rec = d->GetSceneObject(uid);
    ASSERT_NE(rec, nullptr) << uid;
    EXPECT_EQ(rec->scene, "island");
    // The owner stands at (1, 0, 1), and each pet is put one unit away at the same height.
    EXPECT_NEAR(engine::Distance(rec->pos, Vec3(1, 0, 1)), 1.f, 1e-5f);
    EXPECT_EQ(Vec3(rec->pos).y, 0.f);
  }
  EXPECT_EQ(d->GetCharacter(trained)->scene, "island");  // a trained pet follows too
}

TEST_F(TheGameTest, GameOverTwoSecondsAfterTheFirstPlayerDied) {
  TheGame* game = Open("island");
  int over = 0;
  game->onGameOver.Subscribe([&] { ++over; });
  Player()->dead = true;
  // 119 frames are 1.98 s, just short of two seconds. The three after them bring it to 2.03 s,
  // past the limit.
  StepFrames(119);
  EXPECT_EQ(over, 0);
  StepFrames(3);
  EXPECT_EQ(over, 1);
  // The controller switches itself off, which stops the clock and keeps the event from being
  // raised again.
  EXPECT_FALSE(game->enabled());
  const float t = Data().day_time;
  StepFrames(60);
  EXPECT_EQ(Data().day_time, t);  // the clock stopped for good
  EXPECT_EQ(over, 1);
}

TEST_F(TheGameTest, SaveLoadAndNewGameRefuseInvalidNames) {
  TheGame* game = Open("island");
  EXPECT_FALSE(game->Save("bad.name"));
  EXPECT_FALSE(TheGame::Load("a/b"));
  EXPECT_FALSE(TheGame::NewGame("", "cave"));
  // A save that succeeds sets this to -1, so the 0 shows that the refused one left the state
  // alone.
  EXPECT_EQ(Data().current_entry_index, 0);
  EXPECT_FALSE(engine::SceneManager::HasPendingChange());
  EXPECT_TRUE(SaveSystem::GetAllSave().empty());
}

// Loading a name with no save, or one nothing of can be read, must not swap
// the game being played for an empty one.
TEST_F(TheGameTest, LoadOfASaveThatCannotBeReadKeepsTheCurrentGame) {
  Open("island");
  // A new game starts at day 1, so 8 marks the state that must survive the failed loads.
  Data().day = 8;
  // "broken" has a file with unusable content, while "empty" has no file at all.
  test::WriteText(SaveSystem::GetPath("broken"), "not a save");
  for (const char* name : {"empty", "broken"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(TheGame::Load(name));
    EXPECT_EQ(Data().filename, "player");
    EXPECT_EQ(Data().day, 8);
    EXPECT_EQ(Data().current_scene, "island");
    EXPECT_FALSE(engine::SceneManager::HasPendingChange());
  }
  // A readable one still loads.
  PlayerData other("other");
  other.day = 3;
  other.current_scene = "island";
  ASSERT_TRUE(SaveSystem::SaveFile("other", other));
  ASSERT_TRUE(TheGame::Load("other"));
  // No frame is run before this: Load makes the state current at once, and only the scene waits.
  EXPECT_EQ(Data().day, 3);
}

TEST_F(TheGameTest, NewGameAndDeleteGame) {
  TheGame* game = Open("island");
  ASSERT_TRUE(game->Save());  // under the state's own name
  EXPECT_TRUE(SaveSystem::DoesFileExist("player"));
  int made = 0;
  TheGame::afterNewGame.Subscribe([&] { ++made; });
  // The new game exists only in memory. Without a save, the last save is still "player".
  ASSERT_TRUE(TheGame::NewGame("second", "cave"));
  EXPECT_EQ(made, 1);
  EXPECT_EQ(PlayerData::file_loaded, "second");
  StepFrames(2);
  EXPECT_EQ(scene()->name(), "cave");
  EXPECT_FALSE(SaveSystem::DoesFileExist("second"));  // nothing written yet
  TheGame::DeleteGame("player");
  EXPECT_FALSE(SaveSystem::DoesFileExist("player"));
  // Deleting one game must not touch another that is being played.
  EXPECT_EQ(PlayerData::file_loaded, "second");
  // The file of "player" is gone, but its name is still recorded as the last save, and that is
  // what the default uses.
  ASSERT_TRUE(TheGame::NewGame());  // the last save's name, this scene
  StepFrames(1);
  EXPECT_EQ(PlayerData::file_loaded, "player");
  EXPECT_EQ(scene()->name(), "cave");
}

/*
 * Builds a small player scene from code and drives it with injected input. SetUp starts a new game
 * and an empty scene; a test then adds the floor, the player and the camera, in that order where
 * the camera should follow the player. Input goes through Frame, which rolls the input state, runs
 * the injection and steps the scene once; Frames, Hold and Click are built on it. Saved data,
 * registries, input and collision settings are global, so they are reset both before and after
 * each test.
 */
#include "player/PlayerTestUtil.h"

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "data/GroupData.h"
#include "data/ItemData.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/LoadReport.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/EquipAttach.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "player/PlayerControls.h"
#include "player/PlayerControlsMouse.h"
#include "player/TheCamera.h"

using namespace engine;
using namespace Kestrin;

namespace test {

namespace {
void ResetPlayerState() {
  PlayerData::Unload();
  TheGame::SetMobile(false);
  TheData::LoadRegistries();  // empty once the asset database is
  Input::Reset();
  Input::SetScreenSize({1280.f, 720.f});
  Screen::Reset();
  Physics::ResetLayerCollisions();
}
}  // namespace

void PlayerTest::SetUp() {
  EngineTest::SetUp();
  ResetPlayerState();
  Time::fixed_delta_time = kDt;
  PlayerData::NewGame("test");
  SceneManager::CreateScene("player");
}

void PlayerTest::TearDown() {
  // The base tears down first, so the registries are then reloaded from whatever it leaves in the
  // asset database.
  EngineTest::TearDown();
  ResetPlayerState();
}

// The box is one unit high and centred at y -0.5, which puts its top at y 0. The default half size
// of 30 gives a 60 by 60 floor.
GameObject* PlayerTest::Floor(float half_size) {
  return Box("floor", {0.f, -0.5f, 0.f}, {half_size * 2.f, 1.f, half_size * 2.f}, 9);
}

GameObject* PlayerTest::Box(const std::string& name, const Vec3& pos, const Vec3& size, int layer) {
  GameObject* go = scene()->CreateObject(name);
  go->SetLayer(layer);
  go->transform()->SetPosition(pos);
  go->AddComponent<BoxCollider>()->SetSize(size);
  return go;
}

// The offset is measured from the first player, so the player has to exist already; without one
// the offset is taken from look_at and no target is set.
TheCamera* PlayerTest::CameraRig(const Vec3& pos, const Vec3& look_at, bool smooth) {
  scene()->BeginBuild();
  GameObject* go = scene()->CreateObject("Camera");
  go->transform()->SetPositionAndRotation(pos, LookRotation(look_at - pos));
  go->AddComponent<engine::Camera>();
  auto* cam = go->AddComponent<TheCamera>();
  cam->smooth_camera = smooth;
  PlayerCharacter* first = PlayerCharacter::GetFirst();
  cam->follow_offset = first ? pos - first->transform()->position() : pos - look_at;
  if (first) cam->follow_target = first->gameObject();
  go->AddComponent<PlayerControlsMouse>();
  scene()->EndBuild();
  return cam;
}

PlayerControlsMouse* PlayerTest::Mouse() { return PlayerControlsMouse::Get(); }

// The capsule is two units high and centred at y 1, so pos is where the feet stand.
PlayerCharacter* PlayerTest::Player(const Vec3& pos, int player_id, const std::function<void(GameObject*)>& extra) {
  scene()->BeginBuild();
  GameObject* go = scene()->CreateObject("Player");
  go->transform()->SetPosition(pos);
  auto* body = go->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetFreezeRotation(true);
  auto* capsule = go->AddComponent<CapsuleCollider>();
  capsule->SetCenter({0.f, 1.f, 0.f});
  capsule->SetRadius(0.4f);
  capsule->SetHeight(2.f);
  capsule->SetFriction(0.f);
  go->AddComponent<PlayerControls>()->player_id = player_id;
  auto* player = go->AddComponent<PlayerCharacter>();
  player->player_id = player_id;
  go->AddComponent<PlayerCharacterInventory>();
  GameObject* hand = scene()->CreateObject("Hand", go);
  hand->transform()->SetLocalPosition({0.4f, 1.f, 0.3f});
  hand->AddComponent<EquipAttach>()->slot = EquipSlot::Hand;
  if (extra) extra(go);
  scene()->EndBuild();
  return player;
}

void PlayerTest::LoadShippedContent() {
  LoadReport report;
  AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
  // These failures are not fatal: every problem is reported and the registries are still filled.
  for (const auto& p : report.problems()) ADD_FAILURE() << p.ToString();
  TheData::LoadRegistries();
}

ItemData* PlayerTest::AddItem(const std::string& id, std::function<void(ItemData&)> setup) {
  auto item = std::make_unique<ItemData>();
  item->name = id;
  item->id = id;
  if (setup) setup(*item);
  // The database takes ownership of the item, so the caller must not delete the returned pointer.
  auto* raw = static_cast<ItemData*>(AssetDatabase::Main().Add(std::move(item)));
  ItemData::Load();
  return raw;
}

GroupData* PlayerTest::AddGroup(const std::string& id) {
  auto group = std::make_unique<GroupData>();
  group->name = id;
  group->group_id = id;
  return static_cast<GroupData*>(AssetDatabase::Main().Add(std::move(group)));
}

void PlayerTest::Frame(const std::function<void()>& inject) {
  // Rolling comes before injecting, so that the injected events belong to the frame stepped below.
  Input::BeginFrame();
  if (inject) inject();
  StepFrames(1, kDt);
}

void PlayerTest::Frames(int n, const std::function<void()>& inject) {
  for (int i = 0; i < n; ++i) Frame(inject);
}

// The key is down for the given number of frames and goes up in one more, so Hold(key, 3) steps
// four frames.
void PlayerTest::Hold(KeyCode key, int frames) {
  Frame([&] { Input::InjectKeyDown(key); });
  Frames(frames - 1);
  Frame([&] { Input::InjectKeyUp(key); });
}

Vec2 PlayerTest::ScreenOf(const Vec3& world) const {
  const Vec3 p = TheCamera::GetCamera()->WorldToScreenPoint(world);
  return {p.x, p.y};
}

// Takes two frames, press then release, so the game has already reacted to the press when this
// returns.
void PlayerTest::Click(const Vec2& screen) {
  Frame([&] {
    Input::InjectPointerMove(screen);
    Input::InjectMouseButton(0, true);
  });
  Frame([&] { Input::InjectMouseButton(0, false); });
}

}  // namespace test

/*
 * Decides what a later regrowth will look like while the object still exists, and stores the
 * result in the player's save under the object's uid. Death and destroy events, or Start for
 * OnCreate, lead to CreateRegrowth, which picks a floor position, rotation and scale and passes
 * them to CreateRegrowthData. SpawnRegrowth is static and works from the record alone, because the
 * object that left it may be gone by then.
 */
#include "world/Regrowth.h"

#include <cmath>

#include "core/PlayerData.h"
#include "core/SceneNav.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "data/CraftData.h"
#include "data/SpawnData.h"
#include "engine/content/Serialize.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "player/PhysicsTool.h"
#include "world/Construction.h"
#include "world/Craftable.h"
#include "world/Destructible.h"
#include "world/Item.h"
#include "world/Plant.h"
#include "world/SObject.h"
#include "world/Spawnable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(Regrowth)

namespace {
constexpr int kPositionTries = 10;
}  // namespace

// An object may raise both events. The second call then finds the record of the first under the
// same uid and does nothing.
void Regrowth::Awake() {
  unique_id = GetComponent<UniqueID>();
  sobject = GetComponent<SObject>();
  destruct = GetComponent<Destructible>();
  item = GetComponent<Item>();
  if (type != RegrowthType::OnDeath) return;
  if (destruct) destruct->onDeath.Subscribe(this, [this] { CreateRegrowth(); });
  if (item) item->onDestroy.Subscribe(this, [this] { CreateRegrowth(); });
}

void Regrowth::Start() {
  if (type == RegrowthType::OnCreate) CreateRegrowth();
}

void Regrowth::CreateRegrowth() {
  PlayerData* pdata = PlayerData::Get();
  // An explicit spawn_data wins over the object's own definition. With neither, no record is made.
  IdData* d = spawn_data ? spawn_data : (sobject ? sobject->GetData() : nullptr);
  const std::string uid = unique_id ? unique_id->unique_id : std::string();
  if (!pdata || !d || uid.empty() || pdata->HasWorldRegrowth(uid)) return;  // one pending regrowth per object
  const engine::Vec3 here = transform()->position();
  // With max at 5, four objects in range still allow a regrowth and five stop it.
  if (SObject::CountSceneObjects(d, here, range) >= max) return;

  const engine::Vec3 pos = FindPosition();
  // FindPosition may return a failed try, so the result has to be tested again here.
  if (!IsPositionValid(pos)) return;

  engine::Quat rot = transform()->rotation();
  // Keeps the pitch, draws a new yaw and sets the roll to 0.
  if (random_rotation) {
    float x = engine::EulerAngles(rot).x;  // in [0, 360)
    if (x < 0.f) x += 360.f;
    rot = engine::Euler(x, engine::Random::Range(0.f, 360.f), 0.f);
  }
  const float scale = random_scale ? engine::Random::Range(0.75f, 1.25f) : 1.f;
  // valid_floor goes into the record as its layer, so SpawnRegrowth looks for the same kind of
  // floor.
  CreateRegrowthData(uid, d->id, SceneNav::GetCurrentScene(), pos, rot, valid_floor, scale, duration, probability);
}

// Draws an angle and a distance evenly, which favours the centre: with range 10, about half the
// tries land within 5 units, a quarter of the area.
engine::Vec3 Regrowth::FindPosition() const {
  const engine::Vec3 center = transform()->position();
  engine::Vec3 pos = center;
  for (int i = 0; i < kPositionTries; ++i) {
    const float angle = engine::Random::Range(0.f, 360.f) * engine::kDeg2Rad;
    const float dist = engine::Random::Range(0.f, range);
    pos = center + engine::Vec3(std::cos(angle) * dist, 0.f, std::sin(angle) * dist);
    pos.y = FindYPosition(pos);
    if (IsPositionValid(pos)) break;
  }
  return pos;  // the last try, even when it is not valid
}

float Regrowth::FindYPosition(const engine::Vec3& pos) const {
  engine::Vec3 ground(0.f);
  // Starting 10 units up lets the search find a floor higher than pos, as on a slope.
  if (PhysicsTool::FindGroundPosition(pos + engine::Vec3(0.f, 10.f, 0.f), 20.f, valid_floor, ground)) return ground.y;
  return pos.y;
}

bool Regrowth::IsPositionValid(const engine::Vec3& pos) const {
  engine::Vec3 ground(0.f);
  // Reaches much less far than FindYPosition, so a height that fell back to pos.y passes only if a
  // floor is close to it.
  return PhysicsTool::FindGroundPosition(pos + engine::Vec3(0.f, 0.5f, 0.f), 1.f, valid_floor, ground);
}

engine::GameObject* Regrowth::SpawnRegrowth(const RegrowthData& data) {
  const engine::Vec3 pos = data.pos;
  const engine::Quat rot = data.rot;
  engine::Vec3 ground(0.f);
  // Only asks whether a floor is still there. The object is placed at the stored position, not at
  // ground.
  if (!PhysicsTool::FindGroundPosition(pos, 10.f, data.layer, ground))
    return nullptr;
  if (!(engine::Random::Value() < data.probability)) return nullptr;
  const bool here = data.scene == SceneNav::GetCurrentScene();
  // Craft definitions are looked up first, so an id known to both tables makes a craftable.
  if (CraftData* craft = CraftData::Get(data.data_id)) {
    if (!here) return nullptr;
    engine::GameObject* obj = Craftable::Create(craft, pos);
    if (!obj) return nullptr;
    obj->transform()->SetRotation(rot);
    // Multiplies the scale the new object came with: 2 with a stored 1.25 gives 2.5.
    obj->transform()->SetLocalScale(obj->transform()->local_scale() * data.scale);
    // Keep the saved pose in step, or the next load turns it back.
    if (Plant* plant = obj->GetComponent<Plant>())
      if (SowedPlantData* record = plant->SaveData()) record->rot = rot;
    if (Construction* construction = obj->GetComponent<Construction>())
      if (BuiltConstructionData* record = construction->SaveData()) record->rot = rot;
    return obj;
  }
  if (SpawnData* spawn = SpawnData::Get(data.data_id)) {
    if (!here) return nullptr;
    return Spawnable::Create(spawn, pos, rot, data.scale);
  }
  return nullptr;
}

RegrowthData* Regrowth::CreateRegrowthData(const std::string& uid, const std::string& id, const std::string& scene,
                                          const engine::Vec3& pos, const engine::Quat& rot, int layer, float scale,
                                          float duration, float probability) {
  PlayerData* pdata = PlayerData::Get();
  if (!pdata || uid.empty()) return nullptr;
  RegrowthData record;
  record.data_id = id;
  record.uid = uid;
  record.scene = scene;
  record.pos = pos;
  record.rot = rot;
  record.layer = layer;
  record.scale = scale;
  record.time = duration;
  record.probability = probability;
  pdata->AddWorldRegrowth(uid, record);
  // Returns the save's own entry, not the local record, which ends with this call.
  return pdata->GetWorldRegrowth(uid);
}

}  // namespace Kestrin

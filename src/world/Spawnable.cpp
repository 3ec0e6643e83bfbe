/*
 * Builds objects from spawn definitions and ties each one made at run time to a saved record
 * through a shared uid. Create writes the record first and then makes the object under the
 * record's uid; Spawn goes the other way, from a saved uid to its record, its definition and a new
 * object. Both end in the private Instantiate, which applies scale and uid. The Selectable's
 * onDestroy event deletes the record, while OnDestroy merely leaves the registry and does not
 * touch it.
 */
#include "world/Spawnable.h"

#include <algorithm>

#include "core/PlayerData.h"
#include "core/SceneNav.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "data/SpawnData.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "world/Destructible.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(Spawnable)

namespace {
const std::string kNoUID;
}  // namespace

void Spawnable::RegisterRestorer() {
  TheGame::RegisterRecordRestorer(TheGame::RecordKind::SpawnedObjects, "spawned_objects",
                                  [](const std::string& uid, engine::GameObject* parent) {
                                    Spawnable::Spawn(uid, parent ? parent->transform() : nullptr);
                                  });
}

void Spawnable::Awake() {
  spawnable_list_.Join(this);
  unique_id = GetComponent<UniqueID>();
  // A spawned object removed without a destructible must not come back either.
  if (Selectable* select = GetComponent<Selectable>())
    select->onDestroy.Subscribe(this, [this] {
      // The uid is read when the event fires, not when subscribing, because Instantiate sets it
      // only after the object has been made.
      if (PlayerData* pdata = PlayerData::Get()) pdata->RemoveSpawnedObject(GetUID());
    });
}

void Spawnable::OnDestroy() { spawnable_list_.Leave(); }

const std::string& Spawnable::GetUID() const { return unique_id ? unique_id->unique_id : kNoUID; }

bool Spawnable::IsDead() const {
  // An object without a Destructible never counts as dead.
  const Destructible* destruct = GetComponent<Destructible>();
  return destruct && destruct->IsDead();
}

IdData* Spawnable::GetData() const { return data; }

// ---- creation ----------------------------------------------------------------------

engine::GameObject* Spawnable::Instantiate(SpawnData* data, const engine::Vec3& pos, const engine::Quat& rot,
                                           float scale, const std::string& uid, engine::GameObject* parent) {
  engine::GameObject* obj = engine::Instantiate(data->object_template, pos, rot, parent);
  if (!obj) return nullptr;
  // The scale is a factor on the template's own: a template at 2 with scale 1.5 ends at 3. Records
  // hold the factor, so Spawn gets the same size again.
  obj->transform()->SetLocalScale(obj->transform()->local_scale() * scale);
  if (Spawnable* spawnable = obj->GetComponent<Spawnable>()) spawnable->data = data;
  // The record is keyed by the uid: without one it could never be deleted.
  UniqueID* id = obj->GetComponent<UniqueID>();
  if (!id) id = obj->AddComponent<UniqueID>();
  id->SetUID(uid);
  // Awake looks the UniqueID up once and cannot find one added after it ran. Without this line
  // GetUID would return "" and onDestroy could not name the record to delete.
  if (Spawnable* spawnable = obj->GetComponent<Spawnable>()) spawnable->unique_id = id;
  return obj;
}

engine::GameObject* Spawnable::Create(SpawnData* data, const engine::Vec3& pos, const engine::Quat& rot, float scale) {
  PlayerData* pdata = PlayerData::Get();
  if (!data || !data->object_template || !pdata) return nullptr;
  const SpawnedData* record = pdata->AddSpawnedObject(data->id, SceneNav::GetCurrentScene(), pos, rot, scale);
  // A copy, so the uid does not depend on the record that the failure path below removes.
  const std::string uid = record->uid;
  engine::GameObject* obj = Instantiate(data, pos, rot, scale, uid, nullptr);
  if (!obj) pdata->RemoveSpawnedObject(uid);  // nothing was made
  return obj;
}

engine::GameObject* Spawnable::Create(SpawnData* data, const engine::Vec3& pos) {
  const engine::Quat rot = engine::Euler(0.f, 180.f, 0.f);
  engine::GameObject* obj = Create(data, pos, rot, 1.f);
  if (obj) obj->transform()->SetRotation(rot);
  return obj;
}

engine::GameObject* Spawnable::Spawn(const std::string& uid, engine::Transform* parent) {
  PlayerData* pdata = PlayerData::Get();
  const SpawnedData* record = pdata && !uid.empty() ? pdata->GetSpawnedObject(uid) : nullptr;
  // A record of another scene is left as it is and gives no object here.
  if (!record || record->scene != SceneNav::GetCurrentScene()) return nullptr;
  SpawnData* data = SpawnData::Get(record->id);
  if (!data || !data->object_template) return nullptr;
  return Instantiate(data, record->pos, record->rot, record->scale, uid, parent ? parent->gameObject() : nullptr);
}

// ---- registry ----------------------------------------------------------------------

namespace {
using Spawnables = engine::Registry<Spawnable>;
}  // namespace

Spawnable* Spawnable::GetByUID(const std::string& uid) {
  // Objects without a uid report "", so an empty search would otherwise match one of them.
  if (uid.empty()) return nullptr;
  return Spawnables::Find([&uid](const Spawnable* s) { return s->GetUID() == uid; });
}

std::vector<Spawnable*> Spawnable::GetAllOf(const SpawnData* data) {
  return Spawnables::Filter([data](const Spawnable* s) { return s->data == data; });
}

int Spawnable::CountInRange(const SpawnData* data, const engine::Vec3& pos, float range) {
  return Spawnables::CountInRange(pos, range, [data](const Spawnable* s) { return s->data == data && !s->IsDead(); });
}

}  // namespace Kestrin

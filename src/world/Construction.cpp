/*
 * Keeps constructions in step with the save, from placement to death and back at the next load.
 * New ones come from Create or from a finished Buildable, whose onBuild leads to OnBuild; that
 * adds a record and gives the object the record's uid. Death reaches OnDeath, which deletes the
 * record under the same uid. Spawn goes the other way and rebuilds an object from an existing
 * record. The static queries search the registry joined in Awake.
 */
#include "world/Construction.h"

#include <algorithm>

#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"
#include "core/SceneNav.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "data/ConstructionData.h"
#include "data/GroupData.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "world/Buildable.h"
#include "world/Destructible.h"
#include "world/Selectable.h"
#include "world/WorldTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(Construction)

namespace {
const std::string kNoUID;
}  // namespace

// Ties the "built_constructions" records to Spawn, which looks each one up by its uid.
void Construction::RegisterRestorer() {
  TheGame::RegisterRecordRestorer(TheGame::RecordKind::Constructions, "built_constructions",
                                  [](const std::string& uid, engine::GameObject* parent) {
                                    Construction::Spawn(uid, parent ? parent->transform() : nullptr);
                                  });
}

// ---- lifecycle ---------------------------------------------------------------------

void Construction::Awake() {
  Craftable::Awake();
  construct_list_.Join(this);
  selectable = GetComponent<Selectable>();
  buildable = GetComponent<Buildable>();
  destruct = GetComponent<Destructible>();
  unique_id = GetComponent<UniqueID>();
  // Both events lead back here: the first writes the save record, the second removes it.
  if (buildable) buildable->onBuild.Subscribe(this, [this] { OnBuild(); });
  if (selectable) selectable->onDestroy.Subscribe(this, [this] { OnDeath(); });
}

void Construction::Start() {
  PlayerData* pdata = PlayerData::Get();
  // Only for objects placed in the scene; a spawned one exists because its record does.
  if (!was_spawned && pdata && HasUID() && pdata->IsObjectRemoved(GetUID())) {
    // Destroyed in an earlier session.
    dead_ = true;
    // Leaves at once, so the static queries no longer find it. With dead_ already set, OnDeath
    // returns early and counts no kill.
    construct_list_.Leave();
    gameObject()->SetActive(false);  // not even this frame
    engine::Destroy(gameObject());
  }
}

void Construction::OnDestroy() {
  // A built one leaves a gap in the walkable ground; a preview never filled one.
  if (!(buildable && buildable->IsBuilding())) engine::NavMesh::MarkDirtyAround(gameObject());
  construct_list_.Leave();
  Craftable::OnDestroy();
}

// ---- per object --------------------------------------------------------------------

void Construction::Kill() {
  // OnDeath is not called in the first two branches: with a Selectable, it runs from the onDestroy
  // event subscribed in Awake.
  if (destruct) {
    destruct->Kill();
  } else if (selectable) {
    selectable->Destroy();
  } else {
    // Nothing else would tell the save that it is gone.
    OnDeath();
    engine::Destroy(gameObject());
  }
}

void Construction::OnBuild() {
  PlayerData* pdata = PlayerData::Get();
  // Needs data for the record's id and durability, which is why Instantiate sets it before a build
  // can finish.
  if (!data || !pdata || dead_) return;
  // Built once: a second record would bring back a copy at the next load.
  if (SaveData()) return;
  const BuiltConstructionData* record =
      pdata->AddConstruction(data->id, SceneNav::GetCurrentScene(), transform()->position(),
                             transform()->rotation(), data->durability);
  // The record is keyed by the uid, so the object must carry one to delete it when it dies.
  if (!unique_id) unique_id = gameObject()->AddComponent<UniqueID>();
  unique_id->SetUID(record->uid);
  // Walkers go around it from now on.
  engine::NavMesh::MarkDirtyAround(gameObject());
}

void Construction::OnDeath() {
  // A preview removed by a cancelled build was never built, so nothing was killed.
  if (dead_ || !data || (buildable && buildable->IsBuilding())) return;
  // Set first, so a second death event neither counts another kill nor touches the save again.
  dead_ = true;
  // Each player with character data gets the kill, whoever caused it.
  for (PlayerCharacter* player : PlayerCharacter::GetAll())
    if (PlayerCharacterData* pdata = PlayerCharacterData::Get(player->player_id)) pdata->AddKillCount(data->id);
  if (PlayerData* pdata = PlayerData::Get()) {
    pdata->RemoveConstruction(GetUID());
    // A scene object would return with its scene, so it is also marked as removed for Start to
    // find. For a spawned one, deleting the record is enough.
    if (!was_spawned) pdata->RemoveObject(GetUID());
  }
}

// A preview is not built, and a dead object no longer is; one without a Buildable counts as built
// from the start.
bool Construction::IsBuilt() const { return !IsDead() && !(buildable && buildable->IsBuilding()); }

bool Construction::IsDead() const { return destruct && destruct->IsDead(); }

const std::string& Construction::GetUID() const { return unique_id ? unique_id->unique_id : kNoUID; }

bool Construction::HasGroup(const GroupData* group) const {
  return (data && data->HasGroup(group)) || (selectable && selectable->HasGroup(group));
}

// Null without player data, without a uid, or when no record has that uid.
BuiltConstructionData* Construction::SaveData() const {
  PlayerData* pdata = PlayerData::Get();
  return pdata && HasUID() ? pdata->GetConstructed(GetUID()) : nullptr;
}

CraftData* Construction::GetData() const { return data; }

// ---- creation ----------------------------------------------------------------------

Construction* Construction::Instantiate(ConstructionData* data, const engine::Vec3& pos, const engine::Quat* rot,
                                       engine::GameObject* parent) {
  if (!data || !data->construction_template) return nullptr;
  // A null rotation leaves the choice of rotation to InstantiateAt.
  engine::GameObject* obj = rot ? engine::Instantiate(data->construction_template, pos, *rot, parent)
                                : WorldTools::InstantiateAt(data->construction_template, pos, parent);
  if (!obj) return nullptr;
  Construction* construction = obj->GetComponent<Construction>();
  if (!construction) {
    // A template without a Construction is useless here, so its object is removed again rather
    // than left in the scene.
    engine::Destroy(obj);
    return nullptr;
  }
  construction->data = data;
  construction->was_spawned = true;
  return construction;
}

Construction* Construction::CreateBuildMode(ConstructionData* data, const engine::Vec3& pos) {
  return Instantiate(data, pos, nullptr, nullptr);
}

Construction* Construction::Create(ConstructionData* data, const engine::Vec3& pos) {
  Construction* construction = CreateBuildMode(data, pos);
  if (!construction) return nullptr;
  // FinishBuild raises onBuild, which runs OnBuild, so both branches save the construction.
  if (construction->buildable)
    construction->buildable->FinishBuild();
  else
    construction->OnBuild();  // nothing to place: built as it stands
  return construction;
}

Construction* Construction::Create(ConstructionData* data, const engine::Vec3& pos, const engine::Quat& rot) {
  Construction* construction = CreateBuildMode(data, pos);
  if (!construction) return nullptr;
  // Must come before FinishBuild or OnBuild, since OnBuild stores the rotation it finds on the
  // transform.
  construction->transform()->SetRotation(rot);
  if (construction->buildable)
    construction->buildable->FinishBuild();
  else
    construction->OnBuild();
  return construction;
}

Construction* Construction::Spawn(const std::string& uid, engine::Transform* parent) {
  PlayerData* pdata = PlayerData::Get();
  const BuiltConstructionData* record = pdata && !uid.empty() ? pdata->GetConstructed(uid) : nullptr;
  // A record from another scene is left alone and yields null.
  if (!record || record->scene != SceneNav::GetCurrentScene()) return nullptr;
  ConstructionData* data = ConstructionData::Get(record->construction_id);
  const engine::Quat rot = record->rot;
  // No FinishBuild or OnBuild follows: the record already exists, and a fresh Buildable is not in
  // build mode, so IsBuilt holds. Unknown data gives null inside Instantiate.
  Construction* construction = Instantiate(data, record->pos, &rot, parent ? parent->gameObject() : nullptr);
  if (!construction) return nullptr;
  if (!construction->unique_id) construction->unique_id = construction->gameObject()->AddComponent<UniqueID>();
  // The old uid is put back, so SaveData and OnDeath reach the same record as before.
  construction->unique_id->SetUID(uid);
  return construction;
}

// ---- registry ----------------------------------------------------------------------

namespace {
using Constructions = engine::Registry<Construction>;
constexpr auto kBuilt = [](const Construction* c) { return c->IsBuilt(); };
}  // namespace

// Only built ones count.
Construction* Construction::GetNearest(const engine::Vec3& pos, float range) {
  return Constructions::Nearest(pos, range, kBuilt);
}

int Construction::CountInRange(const engine::Vec3& pos, float range) {
  return Constructions::CountInRange(pos, range, kBuilt);
}

int Construction::CountInRange(const ConstructionData* data, const engine::Vec3& pos, float range) {
  // Data is compared by pointer, and previews and dead ones are left out.
  return Constructions::CountInRange(pos, range,
                                     [data](const Construction* c) { return c->data == data && c->IsBuilt(); });
}

Construction* Construction::GetByUID(const std::string& uid) {
  // Objects without a UniqueID report an empty uid, so searching for one could return an unrelated
  // construction.
  if (uid.empty()) return nullptr;
  return Constructions::Find([&uid](const Construction* c) { return c->GetUID() == uid; });
}

std::vector<Construction*> Construction::GetAllOf(const ConstructionData* data) {
  // Unlike the range queries, this does not ask IsBuilt, so previews are included.
  return Constructions::Filter([data](const Construction* c) { return c->data == data; });
}

}  // namespace Kestrin

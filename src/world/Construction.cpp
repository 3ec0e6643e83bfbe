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

void Construction::RegisterRestorer() {
  TheGame::RegisterRecordRestorer(TheGame::RecordKind::Constructions, "built_constructions",
                                  [](const std::string& uid, engine::GameObject* parent) {
                                    Construction::Spawn(uid, parent ? parent->transform() : nullptr);
                                  });
}

Construction::~Construction() { LeaveList(); }

// ---- lifecycle ---------------------------------------------------------------------

void Construction::Awake() {
  Craftable::Awake();
  if (!in_list_) construct_list.push_back(this);
  in_list_ = true;
  selectable = GetComponent<Selectable>();
  buildable = GetComponent<Buildable>();
  destruct = GetComponent<Destructible>();
  unique_id = GetComponent<UniqueID>();
  if (buildable) buildable->onBuild.Subscribe(this, [this] { OnBuild(); });
  if (selectable) selectable->onDestroy.Subscribe(this, [this] { OnDeath(); });
}

void Construction::Start() {
  PlayerData* pdata = PlayerData::Get();
  if (!was_spawned && pdata && HasUID() && pdata->IsObjectRemoved(GetUID())) {
    // Destroyed in an earlier session.
    dead_ = true;
    LeaveList();
    gameObject()->SetActive(false);  // not even this frame
    engine::Destroy(gameObject());
  }
}

void Construction::OnDestroy() {
  // A built one leaves a gap in the walkable ground; a preview never filled one.
  if (!(buildable && buildable->IsBuilding())) engine::NavMesh::MarkDirtyAround(gameObject());
  LeaveList();
  Craftable::OnDestroy();
}

void Construction::LeaveList() {
  if (!in_list_) return;
  std::erase(construct_list, this);
  in_list_ = false;
}

// ---- per object --------------------------------------------------------------------

void Construction::Kill() {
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
  dead_ = true;
  for (PlayerCharacter* player : PlayerCharacter::GetAll())
    if (PlayerCharacterData* pdata = PlayerCharacterData::Get(player->player_id)) pdata->AddKillCount(data->id);
  if (PlayerData* pdata = PlayerData::Get()) {
    pdata->RemoveConstruction(GetUID());
    if (!was_spawned) pdata->RemoveObject(GetUID());
  }
}

bool Construction::IsBuilt() const { return !IsDead() && !(buildable && buildable->IsBuilding()); }

bool Construction::IsDead() const { return destruct && destruct->IsDead(); }

const std::string& Construction::GetUID() const { return unique_id ? unique_id->unique_id : kNoUID; }

bool Construction::HasGroup(const GroupData* group) const {
  return (data && data->HasGroup(group)) || (selectable && selectable->HasGroup(group));
}

BuiltConstructionData* Construction::SaveData() const {
  PlayerData* pdata = PlayerData::Get();
  return pdata && HasUID() ? pdata->GetConstructed(GetUID()) : nullptr;
}

CraftData* Construction::GetData() const { return data; }

// ---- creation ----------------------------------------------------------------------

Construction* Construction::Instantiate(ConstructionData* data, const engine::Vec3& pos, const engine::Quat* rot,
                                       engine::GameObject* parent) {
  if (!data || !data->construction_template) return nullptr;
  engine::GameObject* obj = rot ? engine::Instantiate(data->construction_template, pos, *rot, parent)
                                : WorldTools::InstantiateAt(data->construction_template, pos, parent);
  if (!obj) return nullptr;
  Construction* construction = obj->GetComponent<Construction>();
  if (!construction) {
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
  if (construction->buildable)
    construction->buildable->FinishBuild();
  else
    construction->OnBuild();  // nothing to place: built as it stands
  return construction;
}

Construction* Construction::Create(ConstructionData* data, const engine::Vec3& pos, const engine::Quat& rot) {
  Construction* construction = CreateBuildMode(data, pos);
  if (!construction) return nullptr;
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
  if (!record || record->scene != SceneNav::GetCurrentScene()) return nullptr;
  ConstructionData* data = ConstructionData::Get(record->construction_id);
  const engine::Quat rot = record->rot;
  Construction* construction = Instantiate(data, record->pos, &rot, parent ? parent->gameObject() : nullptr);
  if (!construction) return nullptr;
  if (!construction->unique_id) construction->unique_id = construction->gameObject()->AddComponent<UniqueID>();
  construction->unique_id->SetUID(uid);
  return construction;
}

// ---- registry ----------------------------------------------------------------------

Construction* Construction::GetNearest(const engine::Vec3& pos, float range) {
  Construction* best = nullptr;
  float best_dist = range;
  for (Construction* c : construct_list) {
    if (!c->IsBuilt()) continue;
    const float d = engine::Distance(c->transform()->position(), pos);
    if (d < best_dist) {
      best = c;
      best_dist = d;
    }
  }
  return best;
}

int Construction::CountInRange(const engine::Vec3& pos, float range) {
  int n = 0;
  for (const Construction* c : construct_list)
    n += c->IsBuilt() && engine::Distance(c->transform()->position(), pos) < range;
  return n;
}

int Construction::CountInRange(const ConstructionData* data, const engine::Vec3& pos, float range) {
  int n = 0;
  for (const Construction* c : construct_list)
    n += c->data == data && c->IsBuilt() && engine::Distance(c->transform()->position(), pos) < range;
  return n;
}

Construction* Construction::GetByUID(const std::string& uid) {
  if (uid.empty()) return nullptr;
  for (Construction* c : construct_list)
    if (c->GetUID() == uid) return c;
  return nullptr;
}

std::vector<Construction*> Construction::GetAllOf(const ConstructionData* data) {
  std::vector<Construction*> out;
  for (Construction* c : construct_list)
    if (c->data == data) out.push_back(c);
  return out;
}

}  // namespace Kestrin

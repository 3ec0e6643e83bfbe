#include "world/Selectable.h"

#include <algorithm>

#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "data/AssetData.h"
#include "data/GroupData.h"
#include "data/ItemData.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerControlsMouse.h"
#include "player/TheCamera.h"
#include "ui/ItemSlot.h"
#include "world/AAction.h"
#include "world/Destructible.h"
#include "world/MAction.h"
#include "world/SAction.h"
#include "world/WorldHooks.h"
#include "world/WorldTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(Selectable)

namespace {

// Culling switches off the behaviours of an object, not what makes it
// solid, visible or audible.
bool IsScript(const engine::Component* c) {
  return !dynamic_cast<const engine::Collider*>(c) && !dynamic_cast<const engine::Rigidbody*>(c) &&
         !dynamic_cast<const engine::MeshRenderer*>(c) && !dynamic_cast<const engine::MeshFilter*>(c) &&
         !dynamic_cast<const engine::Light*>(c) && !dynamic_cast<const engine::Camera*>(c) &&
         !dynamic_cast<const engine::Environment*>(c) && !dynamic_cast<const engine::AudioSource*>(c) &&
         !dynamic_cast<const engine::AudioListener*>(c) && !dynamic_cast<const engine::NavMeshSurface*>(c);
}

bool AnyGamepadConnected() {
  for (int pad = 0; pad < engine::Input::kMaxGamepads; ++pad)
    if (engine::Input::IsGamepadConnected(pad)) return true;
  return false;
}

const std::string kNoUID;

// The nearest of the usable active selectables that pass `keep`, by
// `measure`; strictly nearer than range, ties to the first met.
template <class Keep, class Measure>
Selectable* Nearest(const std::vector<Selectable*>& list, float range, Keep keep, Measure measure) {
  Selectable* best = nullptr;
  float best_dist = range;
  for (Selectable* s : list) {
    if (!s->enabled() || !s->gameObject()->IsActiveInHierarchy() || !keep(s)) continue;
    const float dist = measure(s);
    if (dist < best_dist) {
      best = s;
      best_dist = dist;
    }
  }
  return best;
}

}  // namespace

Selectable::~Selectable() {
  Unregister();
  RemoveActive();
}

// ---- lifecycle ---------------------------------------------------------------------

void Selectable::Awake() {
  transf = transform();
  destruct = GetComponent<Destructible>();
  unique_id = GetComponent<UniqueID>();
  colliders.clear();
  for (engine::Collider* c : GetComponentsInChildren<engine::Collider>()) colliders.emplace_back(c);
  scripts.clear();
  for (const auto& c : gameObject()->components())
    if (c.get() != this && IsScript(c.get())) scripts.emplace_back(c.get());
  active_groups = groups;
  is_active = true;
  Register();
  AddActive();
}

void Selectable::Start() {
  GenerateOutline();
  CreateMergeFX();
}

void Selectable::Update() {
  if (engine::GameObject* o = outline.get(); o && o->active_self() != is_hovered) o->SetActive(is_hovered);
  const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
  is_hovered = mouse && mouse->IsInRaycast(this);
}

void Selectable::OnDestroy() {
  Unregister();
  RemoveActive();
}

void Selectable::Register() {
  if (registered_) return;
  selectable_list.push_back(this);
  registered_ = true;
}

void Selectable::Unregister() {
  if (!registered_) return;
  // From the back: objects of a scene tend to go in the order they came.
  auto it = std::find(selectable_list.rbegin(), selectable_list.rend(), this);
  if (it != selectable_list.rend()) selectable_list.erase(std::next(it).base());
  registered_ = false;
}

void Selectable::AddActive() {
  if (active_index_ >= 0) return;
  active_index_ = static_cast<int>(active_list.size());
  active_list.push_back(this);
}

void Selectable::RemoveActive() {
  if (active_index_ < 0) return;
  Selectable* last = active_list.back();
  active_list[static_cast<size_t>(active_index_)] = last;
  last->active_index_ = active_index_;
  active_list.pop_back();
  active_index_ = -1;
}

void Selectable::GenerateOutline() {
  if (!generate_outline || !outline_material) return;
  // Listed first: the copies are children too.
  const std::vector<engine::MeshRenderer*> renderers = GetComponentsInChildren<engine::MeshRenderer>();
  engine::GameObject* holder = outline.get();
  for (engine::MeshRenderer* source : renderers) {
    const engine::Transform* from = source->transform();
    // Only the look is copied: a copy of the object's colliders or scripts
    // would act in the world.
    engine::GameObject* copy = scene()->CreateObject("OutlineMesh");
    copy->SetLayer(source->gameObject()->layer());
    copy->transform()->SetPositionAndRotation(from->position(), from->rotation());
    copy->transform()->SetLocalScale(from->lossy_scale());
    if (const auto* filter = source->GetComponent<engine::MeshFilter>())
      copy->AddComponent<engine::MeshFilter>()->SetMesh(filter->GetMesh());
    auto* renderer = copy->AddComponent<engine::MeshRenderer>();
    renderer->materials.assign(source->materials.size(), outline_material);
    renderer->cast_shadows = false;
    renderer->receive_shadows = false;
    if (!holder) {
      copy->transform()->SetParent(transform(), true);
      holder = copy;
      outline = copy;
    } else {
      copy->transform()->SetParent(holder->transform(), true);
    }
  }
}

void Selectable::CreateMergeFX() {
  if (!TheGame::IsMobile() && !AnyGamepadConnected()) return;
  if (groups.empty() || !WorldHooks::set_merge_fx_target) return;
  const AssetData* assets = AssetData::Get();
  if (!assets || !assets->item_merge_fx) return;
  if (!fx_parent) fx_parent = scene()->CreateObject("FX");
  engine::GameObject* fx = WorldTools::InstantiateAt(assets->item_merge_fx, GetPosition());
  if (!fx) return;
  WorldHooks::set_merge_fx_target(fx, this);
  fx->transform()->SetParent(fx_parent->transform(), true);
}

// ---- use ---------------------------------------------------------------------------

void Selectable::Use(PlayerCharacter* character, const engine::Vec3& pos) {
  if (!enabled()) return;
  ItemSlot* slot = WorldHooks::selected_slot && character ? WorldHooks::selected_slot(character) : nullptr;
  MAction* merge = nullptr;
  if (slot)
    if (const ItemData* held = slot->GetItem()) merge = held->FindMergeAction(this);
  AAction* aaction = FindAutoAction(character);

  if (merge && merge->CanDoAction(character, slot, this)) {
    merge->DoAction(character, slot, this);
    if (WorldHooks::cancel_selection) WorldHooks::cancel_selection(character);
  } else if (aaction && aaction->CanDoAction(character, this)) {
    aaction->DoAction(character, this);
  } else if (!actions.empty()) {
    if (WorldHooks::show_action_menu) WorldHooks::show_action_menu(character, this, pos);
  }
  onUse.Raise(character);
}

void Selectable::Select() { onSelect.Raise(); }

AAction* Selectable::FindAutoAction(PlayerCharacter* character) {
  for (SAction* a : actions)
    if (auto* aa = dynamic_cast<AAction*>(a); aa && aa->CanDoAction(character, this)) return aa;
  return nullptr;
}

// ---- culling and removal -----------------------------------------------------------

void Selectable::SetActive(bool visible, bool turn_off_object) {
  if (visible == is_active) return;
  if (!visible && dont_optimize) return;
  if (turn_off_object) {
    if (!always_run_scripts) gameObject()->SetActive(visible);
    SetEnabled(visible);
  } else {
    SetEnabled(visible);
    if (!always_run_scripts) SetScriptsEnabled(visible);
  }
  is_active = visible;
  is_hovered = false;
  if (visible)
    AddActive();
  else
    RemoveActive();
}

void Selectable::SetScriptsEnabled(bool on) {
  for (const auto& script : scripts)
    if (engine::Component* c = script.get()) c->SetEnabled(on);
}

void Selectable::Destroy(float delay) {
  onDestroy.Raise();
  engine::Destroy(gameObject(), delay);
}

// ---- queries -----------------------------------------------------------------------

const std::string& Selectable::GetUID() const { return unique_id ? unique_id->unique_id : kNoUID; }

void Selectable::AddGroup(GroupData* group) {
  if (group && !HasGroup(group)) active_groups.push_back(group);
}

void Selectable::RemoveGroup(GroupData* group) { std::erase(active_groups, group); }

bool Selectable::HasGroup(const GroupData* group) const {
  if (!group) return false;
  for (const GroupData* g : active_groups)
    if (g == group) return true;
  return false;
}

bool Selectable::HasGroup(const std::vector<GroupData*>& mgroups) const {
  for (const GroupData* g : mgroups)
    if (HasGroup(g)) return true;
  return false;
}

float Selectable::GetUseRange(const PlayerCharacter* character) const {
  return use_range + (character ? character->interact_range : 0.f);
}

bool Selectable::IsInUseRange(const PlayerCharacter* character) const {
  if (!character) return false;
  const engine::Vec3 from = character->GetPosition();
  return engine::Distance(from, GetClosestInteractPoint(from)) <= GetUseRange(character);
}

bool Selectable::IsNearCamera(float distance) const {
  const TheCamera* camera = TheCamera::Get();
  return camera && engine::Distance(GetPosition(), camera->GetTargetPos()) < distance;
}

engine::Vec3 Selectable::GetClosestInteractPoint(const engine::Vec3& pos) const {
  if (type == SelectableType::InteractBound || type == SelectableType::InteractSurface) return GetClosestPoint(pos);
  return GetPosition();
}

engine::Vec3 Selectable::GetClosestInteractPoint(const engine::Vec3& pos, const engine::Vec3& click_pos) const {
  if (type == SelectableType::InteractBound) return GetClosestPoint(pos);
  if (type == SelectableType::InteractSurface) return click_pos;
  return GetPosition();
}

engine::Vec3 Selectable::GetClosestPoint(const engine::Vec3& pos) const {
  engine::Vec3 best = GetPosition();
  float best_dist = engine::Distance(best, pos);
  for (const auto& ref : colliders) {
    const engine::Collider* c = ref.get();
    if (!c) continue;
    const engine::Vec3 p = c->ClosestPointOnBounds(pos);
    const float d = engine::Distance(p, pos);
    if (d < best_dist) {
      best = p;
      best_dist = d;
    }
  }
  return best;
}

// ---- nearest queries ---------------------------------------------------------------

Selectable* Selectable::GetNearestRaycast(float range) {
  const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
  const TheCamera* camera = TheCamera::Get();
  if (!mouse || !camera) return nullptr;
  const engine::Vec3 eye = camera->transform()->position();
  Selectable* best = nullptr;
  float best_dist = range;
  for (Selectable* s : mouse->raycast_list) {
    if (!s) continue;
    const float d = engine::Distance(s->GetPosition(), eye);
    if (d < best_dist) {
      best = s;
      best_dist = d;
    }
  }
  return best;
}

Selectable* Selectable::GetNearest(const engine::Vec3& pos, float range) {
  return Nearest(
      active_list, range, [](const Selectable*) { return true; },
      [&](const Selectable* s) { return engine::Distance(s->GetPosition(), pos); });
}

Selectable* Selectable::GetNearestHover(const engine::Vec3& pos, float range) {
  return Nearest(
      active_list, range, [](const Selectable* s) { return s->is_hovered; },
      [&](const Selectable* s) { return engine::Distance(s->GetPosition(), pos); });
}

// A surface (a bank of water) loses against an object at the same distance.
Selectable* Selectable::GetNearestAutoInteract(const engine::Vec3& pos, float range) {
  return Nearest(
      active_list, range, [](const Selectable* s) { return s->CanAutoInteract(); },
      [&](const Selectable* s) {
        const float penalty = s->type == SelectableType::InteractSurface ? 2.f : 0.f;
        return engine::Distance(s->GetClosestInteractPoint(pos), pos) + penalty;
      });
}

Selectable* Selectable::GetNearestGroup(const GroupData* group, const engine::Vec3& pos, float range) {
  return Nearest(
      active_list, range, [&](const Selectable* s) { return s->HasGroup(group); },
      [&](const Selectable* s) {
        const float penalty = s->type == SelectableType::InteractSurface ? 1.f : 0.f;
        return engine::Distance(s->GetClosestInteractPoint(pos), pos) + penalty;
      });
}

Selectable* Selectable::GetNearestGroup(const std::vector<GroupData*>& mgroups, const engine::Vec3& pos,
                                        float range) {
  return Nearest(
      active_list, range, [&](const Selectable* s) { return s->HasGroup(mgroups); },
      [&](const Selectable* s) {
        const float penalty = s->type == SelectableType::InteractSurface ? 1.f : 0.f;
        return engine::Distance(s->GetClosestInteractPoint(pos), pos) + penalty;
      });
}

Selectable* Selectable::GetByUID(const std::string& uid) {
  if (uid.empty()) return nullptr;
  for (Selectable* s : active_list)
    if (s->GetUID() == uid) return s;
  return nullptr;
}

}  // namespace Kestrin

/*
 * Makes a world object hoverable, usable and findable by distance. While active, an object owns
 * one slot in three parallel arrays, active_list, active_entries and active_boxes, and
 * active_index_ holds its place, so the arrays must change together. Transform listeners only mark
 * cached positions and boxes as stale, and the nearest queries refresh them as they scan.
 * SetActive is the culling switch: it adds or removes the slot, while selectable_list_ is joined
 * in Awake and left in OnDestroy.
 */
#include "world/Selectable.h"

#include <cmath>

#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "creatures/Character.h"
#include "data/AssetData.h"
#include "data/GroupData.h"
#include "data/ItemData.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Serialize.h"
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
#include "render/ItemMergeFX.h"
#include "ui/ActionSelector.h"
#include "ui/ItemSlot.h"
#include "ui/PlayerUI.h"
#include "world/AAction.h"
#include "world/Destructible.h"
#include "world/MAction.h"
#include "world/SAction.h"
#include "world/TooltipTarget.h"
#include "world/WorldTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(Selectable)

namespace {

// Culling switches off the behaviours of an object, not what makes it
// solid, visible or audible.
bool IsScript(const engine::Component* c) {
  // Whatever is not listed here counts as a script, so a new component type that must survive
  // culling has to be added.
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

// GetUID returns a reference, so the empty result needs a string that outlives the call.
const std::string kNoUID;

}  // namespace

// RemoveActive returns at once if OnDestroy already ran. Otherwise it keeps the arrays from
// holding a dangling pointer.
Selectable::~Selectable() {
  RemoveActive();
  // Only its own transform: children may be gone already.
  if (transf && transf->listener() == this) transf->SetListener(nullptr);
}

// ---- lifecycle ---------------------------------------------------------------------

void Selectable::Awake() {
  transf = transform();
  destruct = GetComponent<Destructible>();
  character = GetComponent<Character>();
  unique_id = GetComponent<UniqueID>();
  colliders.clear();
  for (engine::Collider* c : GetComponentsInChildren<engine::Collider>()) colliders.emplace_back(c);
  scripts.clear();
  // Takes the components of this object only, not of its children. This component is left out
  // because SetActive switches it separately, even when always_run_scripts spares the others.
  for (const auto& c : gameObject()->components())
    if (c.get() != this && IsScript(c.get())) scripts.emplace_back(c.get());
  // AddGroup and RemoveGroup change this copy, and the configured groups stay as they are.
  active_groups = groups;
  is_active = true;
  // Has to come before AddActive, which copies listens_ and listens_all_ into the new entry and
  // box.
  Listen();
  selectable_list_.Join(this);
  AddActive();
}

// A transform has one listener, so a place already taken is left alone. listens_ says that moves
// of the object itself are reported, listens_all_ that those of all its colliders are too. Where a
// flag is false, the queries read the position or rebuild the box each time instead of relying on
// the cached copy.
void Selectable::Listen() {
  if (!transf->listener()) transf->SetListener(this);
  listens_ = transf->listener() == this;
  listens_all_ = listens_;
  for (const auto& ref : colliders) {
    engine::Transform* t = ref->transform();
    if (t == transf) continue;
    // Not a nested selectable's own transform: that one listens itself.
    engine::GameObject* child = t->gameObject();
    const Selectable* owner = child->GetComponent<Selectable>();
    if (!t->listener() && (!owner || owner == this)) {
      t->SetListener(this);
      listened_.emplace_back(child);
    }
    listens_all_ = listens_all_ && t->listener() == this;
  }
}

void Selectable::StopListening() {
  if (transf && transf->listener() == this) transf->SetListener(nullptr);
  // A child may be gone, or have another listener by now, so both are checked before its listener
  // is cleared.
  for (const auto& ref : listened_)
    if (engine::GameObject* child = ref.get(); child && child->transform()->listener() == this)
      child->transform()->SetListener(nullptr);
  listened_.clear();
  listens_ = listens_all_ = false;
}

void Selectable::OnEnable() {
  // A culled object has no entry to update. AddActive works out usable itself when the object
  // returns.
  if (active_index_ < 0) return;
  active_entries[static_cast<size_t>(active_index_)].usable = true;
  SyncEntryType();
}

void Selectable::SetType(SelectableType new_type) {
  type = new_type;
  SyncEntryType();
}

// Start, Update and OnEnable call this too, so a change to type made without SetType reaches the
// scans by the next Update.
void Selectable::SyncEntryType() {
  if (active_index_ >= 0) active_entries[static_cast<size_t>(active_index_)].type = type;
}

void Selectable::OnDisable() {
  if (active_index_ >= 0) active_entries[static_cast<size_t>(active_index_)].usable = false;
}

// Only sets flags, so an object that moves many times between two queries is measured once. A
// moving child collider arrives here as well and also marks the position, which costs one extra
// read.
void Selectable::OnTransformChanged(engine::Transform*) {
  if (active_index_ < 0) return;
  active_entries[static_cast<size_t>(active_index_)].moved = true;
  active_boxes[static_cast<size_t>(active_index_)].dirty = true;
}

void Selectable::Start() {
  SyncEntryType();
  GenerateOutline();
  CreateMergeFX();
}

void Selectable::Update() {
  SyncEntryType();
  // Runs before is_hovered is renewed below, so the outline follows the hover state of the
  // previous Update.
  if (engine::GameObject* o = outline.get(); o && o->active_self() != is_hovered) o->SetActive(is_hovered);
  const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
  const bool was_hovered = is_hovered;
  is_hovered = mouse && mouse->IsInRaycast(this);
  // Wakes the tooltip only on the change from not hovered to hovered, not on every frame of a
  // hover.
  if (is_hovered && !was_hovered)
    if (TooltipTarget* tip = GetComponent<TooltipTarget>()) tip->WakeUpdate();
}

void Selectable::OnDestroy() {
  selectable_list_.Leave();
  RemoveActive();
  StopListening();
}

void Selectable::AddActive() {
  // Keeps an object from taking two slots, which would leave one behind on removal.
  if (active_index_ >= 0) return;
  active_index_ = static_cast<int>(active_list.size());
  active_list.push_back(this);
  ActiveEntry e;
  e.type = type;
  e.usable = IsActiveAndEnabled();
  e.observed = listens_;
  active_entries.push_back(e);
  ActiveBox box;
  box.observed = listens_all_;
  active_boxes.push_back(box);
}

// Fills the gap with the last slot instead of shifting the rest: with five objects, removing index
// 1 moves index 4 there and sets its active_index_ to 1. If this object is itself the last, that
// assignment hits its own index, so the reset to -1 must come at the end. The order of the list
// changes, so no scan may run across this call.
void Selectable::RemoveActive() {
  if (active_index_ < 0) return;
  const size_t at = static_cast<size_t>(active_index_);
  Selectable* last = active_list.back();
  active_list[at] = last;
  active_entries[at] = active_entries.back();
  active_boxes[at] = active_boxes.back();
  last->active_index_ = active_index_;
  active_list.pop_back();
  active_entries.pop_back();
  active_boxes.pop_back();
  active_index_ = -1;
}

// The copy was out of date, or cannot be trusted.
const engine::Vec3& Selectable::EntryPosition(size_t index) {
  ActiveEntry& e = active_entries[index];
  e.pos = active_list[index]->transf->position();
  e.moved = false;
  return e.pos;
}

// A change of collider shape need not move a transform, so the listeners can miss it. The counter
// is shared by all colliders and does not say which one changed, so every box is marked.
void Selectable::CheckColliderShapes() {
  const uint64_t count = engine::Collider::shape_change_count();
  if (count == shape_count_seen_) return;
  shape_count_seen_ = count;
  for (ActiveBox& box : active_boxes) box.dirty = true;
}

// The box around the object's interaction points, made again.
void Selectable::RefreshBox(size_t index) {
  ActiveBox& box = active_boxes[index];
  const Selectable* s = active_list[index];
  // Starts from the object's position, which GetClosestPoint also takes as a candidate. An object
  // without colliders gets a box of a single point.
  box.min = box.max = s->GetPosition();
  for (const auto& ref : s->colliders)
    if (const engine::Collider* c = ref.get()) {
      const engine::Bounds b = c->bounds();
      box.min = glm::min(box.min, b.min());
      box.max = glm::max(box.max, b.max());
    }
  box.dirty = false;
}

// How near pos any interaction point of the object can be, squared.
inline float Selectable::BoxSquaredDistance(size_t index, const engine::Vec3& pos) {
  const ActiveBox& box = active_boxes[index];
  if (box.dirty || !box.observed) RefreshBox(index);
  // For a box from 0 to 2 on each axis and pos (5, 1, 1), the clamped point is (2, 1, 1) and the
  // result 9. A pos inside gives 0. No collider bounds reach outside the box, so the true distance
  // is never smaller, apart from rounding.
  const engine::Vec3 v = glm::clamp(pos, box.min, box.max) - pos;
  return glm::dot(v, v);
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
    // The copy has no parent yet, so the source's world scale can be set as its local scale.
    copy->transform()->SetLocalScale(from->lossy_scale());
    if (const auto* filter = source->GetComponent<engine::MeshFilter>())
      copy->AddComponent<engine::MeshFilter>()->SetMesh(filter->GetMesh());
    auto* renderer = copy->AddComponent<engine::MeshRenderer>();
    // One outline material for each material slot of the source, so that every part of the mesh is
    // covered.
    renderer->materials.assign(source->materials.size(), outline_material);
    renderer->cast_shadows = false;
    renderer->receive_shadows = false;
    // Without an outline set beforehand, the first copy becomes the holder and the others hang
    // below it. Update can then show or hide them all through one object, and its first run hides
    // them unless the object is hovered.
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
  // The hints are made only on mobile or with a gamepad connected at the time Start runs.
  if (!TheGame::IsMobile() && !AnyGamepadConnected()) return;
  if (groups.empty()) return;
  const AssetData* assets = AssetData::Get();
  if (!assets || !assets->item_merge_fx) return;
  // Made on first need and then reused. The effect hangs below it, not below this object, and
  // knows its object only through target.
  if (!fx_parent) fx_parent = scene()->CreateObject("FX");
  engine::GameObject* fx = WorldTools::InstantiateAt(assets->item_merge_fx, GetPosition());
  if (!fx) return;
  if (ItemMergeFX* hint = fx->GetComponentInChildren<ItemMergeFX>(true)) hint->target = this;
  fx->transform()->SetParent(fx_parent->transform(), true);
}

// ---- use ---------------------------------------------------------------------------

void Selectable::Use(PlayerCharacter* character, const engine::Vec3& pos) {
  // At most one response runs, in this order: merging the selected slot's item, the first possible
  // auto action, the action menu. A merge or auto action that cannot be done falls through to the
  // next.
  if (!enabled()) return;
  PlayerUI* hud = character ? PlayerUI::Get(character->player_id) : nullptr;
  ItemSlot* slot = hud ? hud->GetSelectedSlot() : nullptr;
  MAction* merge = nullptr;
  if (slot)
    if (const ItemData* held = slot->GetItem()) merge = held->FindMergeAction(this);
  AAction* aaction = FindAutoAction(character);

  if (merge && merge->CanDoAction(character, slot, this)) {
    merge->DoAction(character, slot, this);
    // hud is not null here, because merge can only come from a slot that hud supplied.
    hud->CancelSelection();
  } else if (aaction && aaction->CanDoAction(character, this)) {
    aaction->DoAction(character, this);
  } else if (!actions.empty() && character) {
    if (ActionSelector* menu = ActionSelector::Get(character->player_id)) menu->Show(character, this, pos);
  }
  // Raised even when no response ran, and character may be null, so listeners must cope with both.
  onUse.Raise(character);
}

void Selectable::Select() { onSelect.Raise(); }

// The order of actions decides: the first auto action that can be done wins.
AAction* Selectable::FindAutoAction(PlayerCharacter* character) {
  for (SAction* a : actions)
    if (auto* aa = dynamic_cast<AAction*>(a); aa && aa->CanDoAction(character, this)) return aa;
  return nullptr;
}

// ---- culling and removal -----------------------------------------------------------

void Selectable::SetActive(bool visible, bool turn_off_object) {
  if (visible == is_active) return;
  // dont_optimize blocks only the switching off, so an object that is already off can still be
  // brought back.
  if (!visible && dont_optimize) return;
  if (turn_off_object) {
    // With always_run_scripts the game object stays on, and only this component is switched.
    if (!always_run_scripts) gameObject()->SetActive(visible);
    SetEnabled(visible);
  } else {
    SetEnabled(visible);
    if (!always_run_scripts) SetScriptsEnabled(visible);
  }
  is_active = visible;
  // Clears the hover by hand, as a disabled component gets no Update to do it.
  is_hovered = false;
  // SetEnabled above may reach OnEnable while the object still has no slot. Nothing is lost, since
  // AddActive reads the enabled state afresh.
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
  // Raised at once, even with a delay, so listeners run while the object still exists.
  onDestroy.Raise();
  engine::Destroy(gameObject(), delay);
}

// ---- queries -----------------------------------------------------------------------

const std::string& Selectable::GetUID() const { return unique_id ? unique_id->unique_id : kNoUID; }

void Selectable::AddGroup(GroupData* group) {
  // Ignores null and groups already held, so the list has no duplicates from here.
  if (group && !HasGroup(group)) active_groups.push_back(group);
}

void Selectable::RemoveGroup(GroupData* group) { std::erase(active_groups, group); }

bool Selectable::HasGroup(const GroupData* group) const {
  if (!group) return false;
  for (const GroupData* g : active_groups)
    if (g == group) return true;
  return false;
}

// One shared group is enough, and an empty list matches nothing.
bool Selectable::HasGroup(const std::vector<GroupData*>& mgroups) const {
  for (const GroupData* g : mgroups)
    if (HasGroup(g)) return true;
  return false;
}

float Selectable::GetUseRange(const PlayerCharacter* character) const {
  // The two reaches add up: a use_range of 2 and an interact_range of 1 allow 3 units. Without a
  // character only use_range counts.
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

// Differs from the overload above for surfaces only, where the clicked point itself is the target,
// however far it is from pos.
engine::Vec3 Selectable::GetClosestInteractPoint(const engine::Vec3& pos, const engine::Vec3& click_pos) const {
  if (type == SelectableType::InteractBound) return GetClosestPoint(pos);
  if (type == SelectableType::InteractSurface) return click_pos;
  return GetPosition();
}

// Compares the object's position with the nearest point on each collider's bounds, so the result
// is never farther than the position, and is the position itself when no collider is left.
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
  // The range is measured from the camera, not from the player.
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

// The interaction point's distance from pos, given the object's position.
float Selectable::InteractDistance(const engine::Vec3& position, const engine::Vec3& pos,
                                   float surface_penalty) const {
  switch (type) {
    case SelectableType::InteractBound: return engine::Distance(GetClosestPoint(pos), pos);
    // The penalty counts against the range too: a surface 3 units away with a penalty of 2 ranks
    // as 5 and loses in a query of range 5.
    case SelectableType::InteractSurface: return engine::Distance(GetClosestPoint(pos), pos) + surface_penalty;
    default: return engine::Distance(position, pos);
  }
}

// The scans below read the dense entries first and touch an object only
// when it may still win: these queries run over every active object.
// Squared distances and lower bounds sort out most candidates; the margins
// leave the decision on the distance itself, as rounded, to the exact test.

namespace {
// Must name the same types as the cases in InteractDistance. A type measured at its bounds but
// missing here would be filtered by its position and could be lost.
bool MeasuredAtPosition(SelectableType type) {
  return type != SelectableType::InteractBound && type != SelectableType::InteractSurface;
}

// Holds the winner so far. dist starts at the range, so a candidate at or beyond the range is
// refused just like one farther than the current best.
struct Best {
  Selectable* select = nullptr;
  float dist;
  float squared_limit;  // a squared distance above it cannot win
  // For a range of 10 the limit is 100.01. A squared distance of 100.005 passes this first filter,
  // but its root, about 10.0002, is then refused by Offer.
  explicit Best(float range) : dist(range), squared_limit(range * range * 1.0001f) {}
  // Whether a point at least sqrt(squared) away, plus penalty, may still win.
  bool MayBeat(float squared, float penalty) const {
    if (penalty <= 0.f) return squared < squared_limit;
    // A penalty adds to the distance, not to its square, so the root is needed here. With squared
    // 9, penalty 2 and dist 4, the sum 5 is over the limit and the object is skipped. The small
    // constant keeps a margin when dist is close to 0.
    return std::sqrt(squared) + penalty < dist * 1.0001f + 1e-4f;
  }
  void Offer(Selectable* s, float d) {
    // On a tie the earlier object in active_list stays, and that order shifts when objects are
    // removed.
    if (d >= dist) return;
    select = s;
    dist = d;
    squared_limit = d * d * 1.0001f;
  }
};
}  // namespace

inline const engine::Vec3& Selectable::PositionAt(size_t index) {
  const ActiveEntry& e = active_entries[index];
  // The stored position is used only if moves are reported and none has come in since it was read.
  return e.moved || !e.observed ? EntryPosition(index) : e.pos;
}

Selectable* Selectable::GetNearest(const engine::Vec3& pos, float range) {
  Best best(range);
  // Nothing joins or leaves the lists during a scan.
  Selectable* const* list = active_list.data();
  const ActiveEntry* entries = active_entries.data();
  for (size_t i = 0, n = active_list.size(); i < n; ++i) {
    if (!entries[i].usable) continue;
    const engine::Vec3 v = PositionAt(i) - pos;
    const float squared = glm::dot(v, v);
    // Measures to the object's position for every type, so bounds and surfaces play no part in
    // this query.
    if (squared < best.squared_limit) best.Offer(list[i], std::sqrt(squared));
  }
  return best.select;
}

Selectable* Selectable::GetNearestHover(const engine::Vec3& pos, float range) {
  Best best(range);
  // Nothing joins or leaves the lists during a scan.
  Selectable* const* list = active_list.data();
  const ActiveEntry* entries = active_entries.data();
  for (size_t i = 0, n = active_list.size(); i < n; ++i) {
    if (!entries[i].usable) continue;
    const engine::Vec3 v = PositionAt(i) - pos;
    const float squared = glm::dot(v, v);
    // is_hovered is read last, as it lies in the object and not in the dense entry.
    if (squared < best.squared_limit && list[i]->is_hovered) best.Offer(list[i], std::sqrt(squared));
  }
  return best.select;
}

// A surface (a bank of water) loses against an object at the same distance.
Selectable* Selectable::GetNearestAutoInteract(const engine::Vec3& pos, float range) {
  // Must run before the scan, or an outdated box could rule out an object that is in fact nearest.
  CheckColliderShapes();
  Best best(range);
  // Nothing joins or leaves the lists during a scan.
  Selectable* const* list = active_list.data();
  const ActiveEntry* entries = active_entries.data();
  for (size_t i = 0, n = active_list.size(); i < n; ++i) {
    const ActiveEntry& e = entries[i];
    if (!e.usable) continue;
    Selectable* s = list[i];
    // Each case goes from cheap to costly: the lower bound, then CanAutoInteract, then the exact
    // distance below. A continue moves on to the next object, and a break leads to the offer.
    switch (e.type) {
      case SelectableType::Interact: {
        const engine::Vec3 v = PositionAt(i) - pos;
        if (glm::dot(v, v) >= best.squared_limit || !s->CanAutoInteract()) continue;
        break;
      }
      case SelectableType::InteractBound:
        if (!best.MayBeat(BoxSquaredDistance(i, pos), 0.f) || !s->CanAutoInteract()) continue;
        break;
      case SelectableType::InteractSurface:
        // The 2 must match the penalty given to InteractDistance below. A larger value here would
        // drop objects that could still win.
        if (!best.MayBeat(BoxSquaredDistance(i, pos), 2.f) || !s->CanAutoInteract()) continue;
        break;
      default:
        continue;  // never interacted with
    }
    best.Offer(s, s->InteractDistance(PositionAt(i), pos, 2.f));
  }
  return best.select;
}

// Groups is a single group or a list of them, and the matching HasGroup overload is chosen at
// compile time.
template <class Groups>
Selectable* Selectable::NearestInGroup(const Groups& groups, const engine::Vec3& pos, float range) {
  CheckColliderShapes();
  Best best(range);
  // Nothing joins or leaves the lists during a scan.
  Selectable* const* list = active_list.data();
  const ActiveEntry* entries = active_entries.data();
  for (size_t i = 0, n = active_list.size(); i < n; ++i) {
    const ActiveEntry& e = entries[i];
    if (!e.usable) continue;
    Selectable* s = list[i];
    // Unlike GetNearestAutoInteract, this scan leaves no type out: all but the two bounds types
    // are measured at their position.
    if (MeasuredAtPosition(e.type)) {
      const engine::Vec3 v = PositionAt(i) - pos;
      if (glm::dot(v, v) >= best.squared_limit || !s->HasGroup(groups)) continue;
    } else {
      // Must equal the penalty passed to InteractDistance below. At 1, a surface 3 units away
      // loses to an object at 3.5.
      const float penalty = e.type == SelectableType::InteractSurface ? 1.f : 0.f;
      if (!best.MayBeat(BoxSquaredDistance(i, pos), penalty) || !s->HasGroup(groups)) continue;
    }
    best.Offer(s, s->InteractDistance(PositionAt(i), pos, 1.f));
  }
  return best.select;
}

Selectable* Selectable::GetNearestGroup(const GroupData* group, const engine::Vec3& pos, float range) {
  return NearestInGroup(group, pos, range);
}

Selectable* Selectable::GetNearestGroup(const std::vector<GroupData*>& mgroups, const engine::Vec3& pos,
                                        float range) {
  return NearestInGroup(mgroups, pos, range);
}

Selectable* Selectable::GetByUID(const std::string& uid) {
  // Objects without a UniqueID return an empty uid, so an empty search would match the first of
  // them. Only active objects are searched, so a culled one is not found.
  if (uid.empty()) return nullptr;
  for (Selectable* s : active_list)
    if (s->GetUID() == uid) return s;
  return nullptr;
}

}  // namespace Kestrin

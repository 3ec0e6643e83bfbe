/*
 * Runs the build preview and the later floor check of a placed object. While building, Update
 * moves the preview through FollowCharacter until a position is set, then tests the spot and picks
 * the tint. Each placement path ends in FindAutoPosition, which snaps to the grid and then lifts
 * the object onto the floor. The ground tests share ProbeDown, whose callback decides when to
 * stop. Tinting swaps in material copies made in Awake and matched by a running slot index, so the
 * renderers' slot count and order must not change afterwards. FinishBuild undoes what StartBuild
 * set and raises onBuild last.
 */
#include "world/Buildable.h"

#include <cmath>

#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "player/PhysicsTool.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerControls.h"
#include "player/PlayerControlsMouse.h"
#include "player/TheCamera.h"
#include "render/MaterialTool.h"
#include "world/Destructible.h"
#include "world/Selectable.h"
#include "world/WorldTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(Buildable)

namespace {
const std::string kNoUID;
constexpr auto kNoTriggers = engine::QueryTriggers::Ignore;
constexpr float kSlowUpdateInterval = 0.5f;
constexpr float kSlowUpdatePhase = 0.02f;  // random spread of the restart
const engine::Color kValidTint{1.f, 1.f, 1.f, 0.5f};
const engine::Color kInvalidTint{0.9f, 0.f, 0.f, 0.5f};
constexpr float kMinGrid = 0.1f;

// Squared distance over all four channels, so a change in alpha alone also counts as a new tint.
float SquaredDifference(const engine::Color& a, const engine::Color& b) {
  const float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b, al = a.a - b.a;
  return r * r + g * g + bl * bl + al * al;
}
}  // namespace

Buildable::~Buildable() = default;

// ---- lifecycle ---------------------------------------------------------------------

void Buildable::Awake() {
  selectable = GetComponent<Selectable>();
  destruct = GetComponent<Destructible>();
  unique_id = GetComponent<UniqueID>();

  renders = GetComponentsInChildren<engine::MeshRenderer>(true);
  for (engine::MeshRenderer* r : renders) {
    // Kept before any swap, so RestoreMaterials can hand back the exact pointers the renderer
    // started with.
    authored_.push_back(r->materials);
    for (engine::Material* m : r->materials) {
      if (m && MaterialTool::HasColor(m)) {
        // Two copies for each coloured slot, one opaque and one in Fade mode, so tinting never
        // touches a material that other objects may share. The raw pointers stay valid when owned_
        // grows, because it holds unique_ptrs.
        owned_.push_back(m->Clone());
        materials.push_back(owned_.back().get());
        owned_.push_back(m->Clone());
        MaterialTool::ChangeRenderMode(owned_.back().get(), BlendMode::Fade);
        materials_transparent.push_back(owned_.back().get());
        materials_color.push_back(m->color());
      } else {
        // Empty entries keep the three lists in step with the renderers' slots; without them each
        // later slot would get its neighbour's material.
        materials.push_back(nullptr);
        materials_transparent.push_back(nullptr);
        materials_color.push_back(engine::Color::White());
      }
    }
  }

  // Real triggers are left out, since FinishBuild turns the trigger flag off on everything in this
  // list and would make them solid.
  for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(true))
    if (c->enabled() && !c->is_trigger()) colliders.push_back(c);

  // Objects that wake together (a scene loading) start on different frames,
  // so their checks do not all fall on the same one.
  update_timer = engine::Random::Range(0.f, kSlowUpdateInterval);
}

void Buildable::OnDestroy() {
  // The renderers must never be left drawing copies that go with this component.
  RestoreMaterials();
}

void Buildable::RestoreMaterials() {
  // The second bound covers a component destroyed before Awake filled authored_.
  for (size_t i = 0; i < renders.size() && i < authored_.size(); ++i) renders[i]->materials = authored_[i];
}

void Buildable::Update() {
  PlayerCharacter* character = building_character.get();
  if (building_mode && character) {
    // Once SetBuildPosition has chosen the spot the preview stays there, but its validity is still
    // tested and tinted each frame.
    if (!position_set) FollowCharacter(character);
    if (CheckIfCanBuild())
      SetModelColor(kValidTint, false);
    else
      SetModelColor(kInvalidTint, true);
  }

  update_timer += engine::Time::delta_time;
  if (update_timer > kSlowUpdateInterval) {
    // Restarting within 0.02 s of zero puts the next check about 0.48 to 0.52 s away, so objects
    // that fall into step drift apart again.
    update_timer = engine::Random::Range(-kSlowUpdatePhase, kSlowUpdatePhase);
    SlowUpdate();
  }
}

void Buildable::FollowCharacter(PlayerCharacter* character) {
  const engine::Quat turn = engine::Euler(0.f, manual_rotate, 0.f);
  const TheCamera* camera = TheCamera::Get();
  engine::Vec3 pos = transform()->position();
  engine::Quat rot = transform()->rotation();
  if (UsesGamepad()) {
    const engine::Vec3 dir =
        camera && camera->IsFreeRotation() ? camera->GetFacingFront() : character->transform()->forward();
    // The preview stands ahead by both distances: with build_distance 2 and an interact_range of
    // 1, it is 3 units away.
    pos = character->GetPosition() + dir * (build_distance + character->interact_range);
    engine::Vec3 facing = character->GetFacing();
    // A facing close to zero has no direction to build a rotation from, so the character's forward
    // stands in.
    if (engine::Magnitude(facing) < 0.01f) facing = character->transform()->forward();
    rot = turn * engine::LookRotation(facing, engine::vec3::up);
  } else {
    if (const PlayerControlsMouse* mouse = PlayerControlsMouse::Get()) pos = mouse->GetPointingPos();
    rot = turn * (camera ? camera->GetFacingRotation() : engine::QuatIdentity());
  }
  // The pose must be written first, because FindAutoPosition reads the position and rotation back
  // from the transform.
  transform()->SetPositionAndRotation(pos, rot);
  FindAutoPosition();

  if (TheGame::IsMobile()) {
    const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    SetBuildVisible(mouse && mouse->IsMouseHold());
  }
}

void Buildable::SlowUpdate() {
  // Previews are skipped, since hovering over a bad spot must not kill them; so is anything
  // already dead.
  if (!destruct || !auto_destroy || destruct->IsDead() || building_mode) return;
  // One probe on a floor layer is enough to survive, unless build_flat_floor is set: then all five
  // must also find ground.
  if (!(CheckValidFloorBuilt() && CheckIfFlatGround())) destruct->Kill();
}

// ---- placement ---------------------------------------------------------------------

void Buildable::StartBuild(PlayerCharacter* character) {
  building_mode = true;
  position_set = false;
  building_character = character;
  if (selectable) selectable->SetEnabled(false);
  if (destruct) destruct->SetEnabled(false);
  // The preview blocks nothing.
  for (engine::Collider* c : colliders) c->SetTrigger(true);
  // On a phone the model shows only while the finger is down.
  if (TheGame::IsMobile()) SetBuildVisible(false);
}

// Moves and snaps the preview but leaves position_set alone, so if that is still false the next
// Update with a character places it anew.
void Buildable::SetBuildPositionTemporary(const engine::Vec3& pos) {
  if (!building_mode) return;
  transform()->SetPosition(pos);
  FindAutoPosition();
}

void Buildable::SetBuildPosition(const engine::Vec3& pos) {
  if (!building_mode) return;
  // Stops FollowCharacter from moving the object, and makes CheckIfAccessible pass from here on.
  position_set = true;
  transform()->SetPosition(pos);
  FindAutoPosition();
  SetBuildVisible(true);
}

// Also works without a StartBuild before it, as when Construction::Create builds at once: the
// flags, colliders and tint are then already in their final state.
void Buildable::FinishBuild() {
  gameObject()->SetActive(true);
  // Cleared before onBuild is raised, so listeners that ask IsBuilding see a finished object.
  building_mode = false;
  position_set = true;
  building_character = nullptr;
  for (engine::Collider* c : colliders) c->SetTrigger(false);
  SetBuildVisible(true);
  if (selectable) selectable->SetEnabled(true);
  if (destruct) destruct->SetEnabled(true);
  // White at full alpha selects the opaque copies and gives them their authored colours back.
  SetModelColor(engine::Color::White(), false);
  WorldTools::SpawnFX(build_fx, transform()->position());
  onBuild.Raise();
}

void Buildable::RotateManually(float angle_y) {
  if (building_mode) manual_rotate += angle_y;
}

// ---- the spot ----------------------------------------------------------------------

bool Buildable::UsesGamepad() const {
  const PlayerCharacter* character = building_character.get();
  // Without a building character, the first player controls decide.
  const PlayerControls* controls = character ? PlayerControls::Get(character->player_id) : PlayerControls::GetFirst();
  return controls && controls->IsGamePad();
}

template <class F>
void Buildable::ProbeDown(const engine::Vec3& start, float length, int mask, F&& on_ray) const {
  // Centre first, then the four sides. A callback that returns false skips the remaining rays, so
  // its captured result must already be final by then.
  const float r = build_obstacle_radius;
  const engine::Vec3 offsets[5] = {engine::vec3::zero, engine::Vec3(r, 0.f, 0.f), engine::Vec3(-r, 0.f, 0.f),
                                   engine::Vec3(0.f, 0.f, r), engine::Vec3(0.f, 0.f, -r)};
  for (const engine::Vec3& offset : offsets) {
    engine::RaycastHit hit;
    const bool found = engine::Physics::Raycast(start + offset, engine::vec3::down, hit, length, mask, kNoTriggers);
    if (!on_ray(found, hit)) return;  // the answer is known
  }
}

bool Buildable::BelongsToThis(const engine::Collider* collider) const {
  return collider && collider->gameObject()->GetComponentInParent<Buildable>() == this;
}

bool Buildable::CheckIfCanBuild() const {
  return !CheckIfOverlap() && CheckIfFlatGround() && CheckValidFloor() && CheckIfAccessible();
}

bool Buildable::CheckIfOverlap() const {
  // Floor layers never block, even when listed as obstacles: with layers 0 and 9 as obstacles
  // (513) and layer 9 as floor (512), only layer 0 (1) is left.
  const int blocking = obstacle_layer & ~floor_layer;
  const engine::Vec3 pos = transform()->position();
  std::vector<engine::Collider*> found;
  for (const engine::Collider* c : colliders) {
    const engine::Vec3 extents = c->bounds().extents;
    for (engine::Collider* hit :
         engine::Physics::OverlapBox(pos, extents, engine::QuatIdentity(), blocking, kNoTriggers))
      found.push_back(hit);
  }
  if (build_obstacle_radius > 0.01f)
    for (engine::Collider* hit : engine::Physics::OverlapSphere(pos, build_obstacle_radius, blocking))
      found.push_back(hit);
  for (engine::Collider* hit : found) {
    // Player characters and the object's own colliders do not count; the first other hit settles
    // the answer.
    if (hit->gameObject()->GetComponentInParent<PlayerCharacter>()) continue;
    if (BelongsToThis(hit)) continue;
    return true;
  }
  return false;
}

bool Buildable::CheckIfFlatGround() const {
  if (!build_flat_floor) return true;
  bool all = true;
  // Starting build_ground_dist above and reaching twice that far accepts ground within that
  // distance either way: at height 3 with 0.4, the ray runs from 3.4 down to 2.6.
  const engine::Vec3 start = transform()->position() + engine::Vec3(0.f, build_ground_dist, 0.f);
  ProbeDown(start, build_ground_dist * 2.f, engine::kAllLayers, [&](bool found, const engine::RaycastHit&) {
    all = found;
    return all;
  });
  return all;
}

bool Buildable::CheckValidFloor() const {
  // Flat: every probe must find floor; otherwise one is enough.
  bool valid = build_flat_floor;
  const engine::Vec3 start = transform()->position() + engine::Vec3(0.f, build_ground_dist, 0.f);
  // The rays meet all layers, so the nearest surface itself must be floor; floor hidden under
  // another solid object does not count.
  ProbeDown(start, build_ground_dist * 2.f, engine::kAllLayers, [&](bool found, const engine::RaycastHit& hit) {
    const bool floor = found && hit.collider && PhysicsTool::IsLayerInLayerMask(hit.collider->layer(), floor_layer);
    if (build_flat_floor && !floor) valid = false;
    if (!build_flat_floor && floor) valid = true;
    // Goes on while the answer is still its starting value. A miss ends the flat case with false,
    // a hit ends the other case with true.
    return valid == build_flat_floor;
  });
  return valid;
}

bool Buildable::CheckValidFloorBuilt() const {
  bool any = false;
  const engine::Vec3 start = transform()->position() + engine::Vec3(0.f, build_ground_dist, 0.f);
  // Unlike CheckValidFloor, the mask holds floor layers only, so other solid objects above the
  // floor, this one included, do not hide it.
  ProbeDown(start, build_ground_dist * 2.f, floor_layer, [&](bool found, const engine::RaycastHit&) {
    any = found;
    return !any;
  });
  return any;
}

bool Buildable::CheckIfAccessible() const {
  // The sight test applies only to a gamepad preview that is still following the player.
  if (!UsesGamepad() || position_set) return true;
  const PlayerCharacter* character = building_character.get();
  if (!character) return false;
  // The player must see the spot through nothing else.
  const engine::Vec3 from = character->GetColliderCenter();
  const engine::Vec3 to = transform()->position() + engine::Vec3(0.f, build_ground_dist, 0.f);
  const engine::Vec3 dir = to - from;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(from, dir, hit, engine::Magnitude(dir), engine::kAllLayers, kNoTriggers)) return true;
  return BelongsToThis(hit.collider);
}

void Buildable::FindAutoPosition() {
  engine::Transform* t = transform();
  // Snapping comes first, because the floor height has to be probed at the final x and z.
  if (IsGrid()) t->SetPositionAndRotation(FindGridPosition(t->position()), FindGridRotation(t->rotation()));
  t->SetPosition(FindBuildPosition(t->position(), floor_layer));
}

engine::Vec3 Buildable::FindBuildPosition(const engine::Vec3& pos, int mask) const {
  const engine::Vec3 start = pos + engine::Vec3(0.f, build_distance, 0.f);
  float best = build_distance;
  ProbeDown(start, build_distance + build_ground_dist, mask, [&](bool found, const engine::RaycastHit& hit) {
    // The shortest ray wins, so the object rests on the highest floor found. With build_distance
    // 2, a hit at 1.5 raises it by 0.5; a miss, or a hit at 2 or beyond, leaves the height as it
    // was.
    if (found && hit.distance < best) best = hit.distance;
    return true;
  });
  return start - engine::Vec3(0.f, best, 0.f);
}

engine::Vec3 Buildable::FindGridPosition(const engine::Vec3& pos) const {
  // Also keeps a zero grid size out of the divisions below.
  if (grid_size < kMinGrid) return pos;
  const double g = grid_size;
  // Halves go to the even cell: with a grid of 1, 2.5 becomes 2 and 3.5 becomes 4. Height is left
  // to FindBuildPosition.
  return engine::Vec3(static_cast<float>(engine::RoundHalfEven(pos.x / g) * g), pos.y,
                      static_cast<float>(engine::RoundHalfEven(pos.z / g) * g));
}

engine::Quat Buildable::FindGridRotation(const engine::Quat& rot) const {
  const engine::Vec3 euler = engine::EulerAngles(rot);  // each in [0, 360)
  // Angles read back from a rotation carry float noise: 45 must stay a half.
  const double y = std::round(static_cast<double>(euler.y) * 1000.0) / 1000.0;
  // Quarter turns, with halves going to the even one: 45 gives 0, 135 gives 180, and 315 gives
  // 360, the same heading as 0.
  const float snapped = static_cast<float>(engine::RoundHalfEven(y / 90.0) * 90);
  return engine::Euler(euler.x, snapped, euler.z);
}

// ---- the model ---------------------------------------------------------------------

void Buildable::SetBuildVisible(bool visible) {
  if (visible == visible_set) return;
  for (engine::MeshRenderer* r : renders) r->SetEnabled(visible);
  visible_set = visible;
}

void Buildable::SetModelColor(const engine::Color& color, bool replace) {
  // Called each frame while building, so an unchanged colour costs nothing. The replace flag is
  // not compared: the same colour with the other flag has no effect.
  if (SquaredDifference(color, prev_color) < 1e-10f) return;
  const bool transparent = color.a < 0.99f;
  size_t slot = 0;
  for (engine::MeshRenderer* r : renders) {
    std::vector<engine::Material*> mats = r->materials;
    for (engine::Material*& m : mats) {
      if (slot < materials.size() && materials[slot]) {
        m = transparent ? materials_transparent[slot] : materials[slot];
        m->SetColor(replace ? color : color * materials_color[slot]);
      }
      // Advances for uncoloured slots too, matching the empty entries added in Awake.
      ++slot;
    }
    r->materials = std::move(mats);
  }
  prev_color = color;
}

// ---- queries -----------------------------------------------------------------------

float Buildable::GetBuildRange(const PlayerCharacter* character) const {
  return build_distance + (character ? character->interact_range : 0.f);
}

const std::string& Buildable::GetUID() const { return unique_id ? unique_id->unique_id : kNoUID; }

}  // namespace Kestrin

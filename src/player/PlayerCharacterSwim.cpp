/*
 * Switches the character in and out of swimming according to the ground layers detected around its
 * collider. FixedUpdate() samples the layers; Update() compares them with water_layer, calls
 * StartSwim() or StopSwimming() on a change, and eases the model toward swim_mesh_tpos. Those two
 * methods shift that target by opposite amounts, so they must alternate, which their is_swimming
 * checks ensure.
 */
#include "player/PlayerCharacterSwim.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "player/PhysicsTool.h"
#include "player/PlayerCharacter.h"
#include "player/TheCamera.h"
#include "world/WorldTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(PlayerCharacterSwim)

using engine::Vec3;

namespace {
constexpr float kModelSpeed = 20.f;  // fraction per second of the way the model moves toward its target
constexpr float kSplashAction = 0.25f;
}  // namespace

void PlayerCharacterSwim::Awake() {
  character = GetComponent<PlayerCharacter>();
  if (engine::GameObject* model = swim_mesh_offset.get()) swim_mesh_tpos = model->transform()->local_position();
  if (swim_ongoing_fx) {
    engine::GameObject* fx = engine::Instantiate(swim_ongoing_fx, gameObject());
    if (fx) {
      // One instance is kept for the component's life; starting and stopping a swim only toggles
      // it.
      fx->SetActive(false);
      swimming_fx = fx;
    }
  }
  // Applies to everything on this object's layer, not just to this character.
  for (int layer : PhysicsTool::LayerMaskToLayers(water_obstacle_layer))
    engine::Physics::IgnoreLayerCollision(gameObject()->layer(), layer, true);
}

// The layer matrix is shared by the whole process: a later scene without a
// swimmer must find the blockers solid again.
void PlayerCharacterSwim::OnDestroy() {
  for (int layer : PhysicsTool::LayerMaskToLayers(water_obstacle_layer))
    engine::Physics::IgnoreLayerCollision(gameObject()->layer(), layer, false);
}

bool PlayerCharacterSwim::Active() const {
  return character && !WorldTools::IsGamePaused() && !character->IsDead();
}

void PlayerCharacterSwim::FixedUpdate() {
  if (!Active()) return;
  cground_layers = PhysicsTool::DetectGroundLayers(character->GetColliderCenter(), character->GetColliderHeightRadius());
}

void PlayerCharacterSwim::Update() {
  if (!Active()) return;
  const bool in_water = PhysicsTool::IsAnyLayerInLayerMask(cground_layers, water_layer);
  // At most one of the two calls runs per frame, since both depend on the same in_water value.
  if (is_swimming && !in_water) StopSwimming();
  if (!is_swimming && in_water) StartSwim();
  if (engine::GameObject* model = swim_mesh_offset.get()) {
    // At 0.02 s per frame t is 0.4, so a gap of 1 shrinks to 0.6, then 0.36. From 0.05 s up t
    // stays 1 and the model lands on the target; unclamped, 0.1 s would give 2 and overshoot.
    const float t = std::clamp(kModelSpeed * engine::Time::delta_time, 0.f, 1.f);
    const Vec3 p = model->transform()->local_position();
    model->transform()->SetLocalPosition(p + (swim_mesh_tpos - p) * t);
  }
}

void PlayerCharacterSwim::StartSwim() {
  if (is_swimming || !character) return;
  is_swimming = true;
  // Moves only the target, leaving the visible motion to Update(). StopSwimming() subtracts the
  // same field, so swim_offset_y must not change during a swim.
  swim_mesh_tpos += engine::vec3::up * swim_offset_y;
  if (swim_start_fx)
    engine::Instantiate(swim_start_fx, transform()->position(), WorldTools::TemplateRotation(swim_start_fx));
  if (engine::GameObject* fx = swimming_fx.get()) fx->SetActive(true);
  character->TriggerAction(kSplashAction);
  if (swim_offset_camera)
    if (TheCamera* cam = TheCamera::Get()) cam->custom_offset = engine::vec3::up * swim_offset_y;
  WorldTools::PlaySFX("character", swim_start_audio, 0.8f);
}

void PlayerCharacterSwim::StopSwimming() {
  if (!is_swimming || !character) return;
  is_swimming = false;
  swim_mesh_tpos -= engine::vec3::up * swim_offset_y;
  if (engine::GameObject* fx = swimming_fx.get()) fx->SetActive(false);
  character->TriggerAction(kSplashAction);
  if (swim_offset_camera)
    if (TheCamera* cam = TheCamera::Get()) cam->custom_offset = Vec3(0.f);
}

}  // namespace Kestrin

/*
 * Turns a ring to the camera, when there is one, and sets its fill each frame, either from elapsed
 * time over duration or from a value its owner gives; a timed ring destroys its object once it has
 * run out.
 */
#include "ui/ActionProgress.h"

#include "engine/content/Serialize.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "player/TheCamera.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionProgress)

void ActionProgress::SetDuration(float seconds) {
  duration = seconds;
  timer = 0.f;
}

void ActionProgress::SetManual(float value) {
  manual = true;
  manual_value = value;
}

void ActionProgress::SetDuration(engine::GameObject* indicator, float seconds) {
  if (ActionProgress* ring = indicator ? indicator->GetComponentInChildren<ActionProgress>(true) : nullptr)
    ring->SetDuration(seconds);
}

void ActionProgress::Update() {
  if (const TheCamera* camera = TheCamera::Get())
    transform()->SetRotation(engine::LookRotation(camera->GetFacingFront(), engine::vec3::up));
  if (manual) {
    if (engine::Image* image = fill.get()) image->fill_amount = manual_value;
    // Leaving here keeps the timer still and never reaches Destroy.
    return;
  }
  timer += engine::Time::delta_time;
  // A ring without a duration is done at once.
  const float value = duration > 0.f ? timer / duration : 2.f;
  // After 0.5 of 2 seconds the fill is 0.25.
  if (engine::Image* image = fill.get()) image->fill_amount = value;
  // Exactly 1 does not end it yet.
  if (value > 1.f) engine::Destroy(gameObject());
}

}  // namespace Kestrin

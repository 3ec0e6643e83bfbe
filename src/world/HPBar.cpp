/*
 * Start hides the bar, and each Update turns it to the camera, then either removes the bar with
 * its dead or vanished target or refreshes fill and visibility.
 */
#include "world/HPBar.h"

#include "engine/content/Serialize.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "player/TheCamera.h"
#include "world/Destructible.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(HPBar)

namespace {
constexpr float kFull = 0.999f;
}

void HPBar::Start() {
  if (engine::Image* image = fill.get()) image->fill_amount = 1.f;
  canvas_group = GetComponentInChildren<engine::CanvasGroup>(true);
  if (engine::CanvasGroup* group = canvas_group.get()) group->SetAlpha(0.f);
}

void HPBar::Update() {
  if (const TheCamera* camera = TheCamera::Get())
    transform()->SetRotation(engine::LookRotation(camera->GetFacingFront(), engine::vec3::up));
  // Whoever creates the bar must set target before the first Update, or the bar removes itself.
  Destructible* d = target.get();
  if (!d || d->IsDead()) {
    engine::Destroy(gameObject());
    return;
  }
  // The casts keep the fraction: 30 of 40 gives 0.75. A maximum of 0 shows as empty instead of
  // dividing by zero.
  const float amount = d->GetMaxHP() > 0 ? static_cast<float>(d->hp) / static_cast<float>(d->GetMaxHP()) : 0.f;
  if (engine::Image* image = fill.get()) image->fill_amount = amount;
  if (engine::CanvasGroup* group = canvas_group.get()) group->SetAlpha(amount < kFull ? 1.f : 0.f);
}

}  // namespace Kestrin

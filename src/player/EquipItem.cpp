/*
 * Makes an equipped model follow its attach point. Awake records the model's scale, and LateUpdate
 * copies the point's pose each frame or destroys the model when the point is gone.
 */
#include "player/EquipItem.h"

#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "engine/scene/Scene.h"
#include "player/EquipAttach.h"
#include "player/PlayerCharacter.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(EquipItem)

namespace {

void Follow(engine::GameObject* model, const EquipAttach* point, const engine::Vec3& start_scale) {
  const engine::Transform* t = point->transform();
  model->transform()->SetPositionAndRotation(t->position(), t->rotation());
  // Computed from the recorded scale, not the current one, so the factor does not build up frame
  // after frame: 2 with a point scale of 0.5 stays 1.
  model->transform()->SetLocalScale(start_scale * point->scale);
}

}  // namespace

void EquipItem::Awake() { start_scale = transform()->local_scale(); }

PlayerCharacter* EquipItem::GetCharacter() const {
  const EquipAttach* point = target.get();
  return point ? point->GetCharacter() : nullptr;
}

void EquipItem::LateUpdate() {
  EquipAttach* point = target.get();
  if (!point) {
    engine::Destroy(gameObject());
    return;
  }
  Follow(gameObject(), point, start_scale);
  // A side is posed only when both its part and its point exist.
  if (engine::GameObject* right = child_right.get())
    if (EquipAttach* p = target_right.get()) Follow(right, p, start_scale);
  if (engine::GameObject* left = child_left.get())
    if (EquipAttach* p = target_left.get()) Follow(left, p, start_scale);
}

}  // namespace Kestrin

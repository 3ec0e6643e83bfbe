/*
 * Turns "the storage panel for this chest's uid is visible" into a lid pose, asked afresh each
 * frame, so nothing has to notify the chest. With an animator, Update only sets its flag and
 * LateUpdate copies the resulting pose to the outline; without one, Update turns both lids itself.
 */
#include "world/ChestAnim.h"

#include "engine/anim/Animator.h"
#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "ui/ItemSlotPanel.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ChestAnim)

namespace {
constexpr float kLidSpeed = 10.f;
}

void ChestAnim::Start() {
  select = GetComponent<Selectable>();
  animator = GetComponentInChildren<engine::Animator>(true);
  // The pose at Start counts as closed, and both targets in Update are built from it.
  if (chest_lid) start_rot = chest_lid->transform()->local_rotation();
}

bool ChestAnim::IsOpen() const {
  // Without a Selectable or a uid no panel can be matched, so the chest stays shut.
  if (!select) return false;
  const std::string& uid = select->GetUID();
  const ItemSlotPanel* panel = uid.empty() ? nullptr : ItemSlotPanel::Get(uid);
  return panel && panel->IsVisible();
}

void ChestAnim::Update() {
  if (engine::Animator* a = animator.get()) {
    a->SetBool("Open", IsOpen());
    return;
  }
  if (!chest_lid) return;
  // Opened: a -90 degree turn about the x axis of the lid's parent space.
  const engine::Quat target = IsOpen() ? engine::Euler(-90.f, 0.f, 0.f) * start_rot : start_rot;
  // A share of the remaining turn, so the lid slows as it arrives: at 0.02 s a frame it covers 0.2
  // of what is left.
  const float t = engine::Time::delta_time * kLidSpeed;
  engine::Transform* lid = chest_lid->transform();
  lid->SetLocalRotation(engine::Slerp(lid->local_rotation(), target, t));
  if (engine::GameObject* outline = chest_lid_outline.get()) {
    engine::Transform* o = outline->transform();
    o->SetLocalRotation(engine::Slerp(o->local_rotation(), target, t));
  }
}

void ChestAnim::LateUpdate() {
  // The outline's lid copies the pose the animator gave the lid this frame.
  engine::GameObject* outline = chest_lid_outline.get();
  if (!animator || !chest_lid || !outline) return;
  outline->transform()->SetLocalRotation(chest_lid->transform()->local_rotation());
}

}  // namespace Kestrin

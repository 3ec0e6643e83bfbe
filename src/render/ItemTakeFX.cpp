/*
 * Flies an icon from a world position to a place in the UI, shrinking it on the way, and destroys
 * it on arrival or after kLifetime. DoTakeFX aims at an inventory slot and DoCoinTakeFX at a
 * player's gold text; both spawn the object, then set its target. Update finds the target's world
 * position anew each frame and passes it to MoveToward. Each ending goes through Remove, whose
 * removed_ flag stops further updates.
 */
#include "render/ItemTakeFX.h"

#include "data/AssetData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "player/TheCamera.h"
#include "ui/ItemSlotPanel.h"
#include "ui/PlayerUI.h"
#include "ui/UISlot.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ItemTakeFX)

namespace {
constexpr float kLifetime = 2.f;
constexpr float kArriveDistance = 0.1f;

ItemTakeFX* Spawn(const engine::Vec3& pos) {
  const AssetData* assets = AssetData::Get();
  if (!assets || !assets->item_take_fx) return nullptr;
  engine::GameObject* obj = engine::Instantiate(assets->item_take_fx, pos, engine::Quat(1.f, 0.f, 0.f, 0.f));
  ItemTakeFX* fx = obj ? obj->GetComponentInChildren<ItemTakeFX>(true) : nullptr;
  // An instance without the component has nothing to move or remove it, so it is destroyed here.
  if (obj && !fx) engine::Destroy(obj);
  return fx;
}

void FaceCamera(engine::Transform* t) {
  if (const TheCamera* camera = TheCamera::Get())
    t->SetRotation(engine::LookRotation(camera->GetFacingFront(), engine::vec3::up));
}
}  // namespace

ItemTakeFX* ItemTakeFX::DoTakeFX(const engine::Vec3& pos, ItemData* item, InventoryType inventory, int target_slot) {
  if (!item) return nullptr;
  ItemTakeFX* fx = Spawn(pos);
  if (fx) fx->SetItem(item, inventory, target_slot);
  return fx;
}

ItemTakeFX* ItemTakeFX::DoCoinTakeFX(const engine::Vec3& pos, ItemData* item, int player_id) {
  if (!item) return nullptr;
  ItemTakeFX* fx = Spawn(pos);
  if (fx) fx->SetCoin(item, player_id);
  return fx;
}

void ItemTakeFX::SetItem(ItemData* item, InventoryType inventory, int target_slot) {
  inventory_target = inventory;
  slot_target = target_slot;
  SetIcon(item);
}

void ItemTakeFX::SetCoin(ItemData* item, int player_id) {
  target_player = player_id;
  is_coin = true;
  SetIcon(item);
}

void ItemTakeFX::SetIcon(ItemData* item) {
  if (engine::Image* image = icon.get(); image && item) image->sprite = item->icon;
}

// Gives the world point where a UI element appears. A world-space canvas supplies it directly and
// depth is unused; otherwise the screen position is projected to depth in front of the camera. On
// false, out is left unset and must not be read.
bool ItemTakeFX::UIWorldPosition(const engine::RectTransform* rect, float depth, engine::Vec3& out) {
  const engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
  if (!canvas) return false;
  if (canvas->is_world_space()) {
    out = rect->GetWorldPosition();
    return true;
  }
  const engine::Camera* cam = TheCamera::GetCamera();
  if (!cam) cam = engine::Camera::main();
  if (!cam) return false;
  const engine::Vec2 screen = rect->GetScreenPosition();
  out = cam->ScreenToWorldPoint(engine::Vec3(screen, depth));
  return true;
}

void ItemTakeFX::Awake() {
  // MoveToward measures the shrinking against these two, so they must be taken before the first
  // move.
  start_pos = transform()->position();
  start_scale = transform()->local_scale();
}

void ItemTakeFX::Start() {
  // An item without a target slot has nowhere to fly. SetItem or SetCoin must have run by now,
  // since this reads what they set.
  if (!is_coin && slot_target < 0) Remove();
}

void ItemTakeFX::Update() {
  if (removed_) return;
  if (is_coin) {
    const PlayerUI* ui = PlayerUI::Get(target_player);
    const engine::Text* gold = ui ? ui->gold_value.get() : nullptr;
    engine::Vec3 target;
    // MoveToward returns false once it has removed the object, so the timer is skipped then. With
    // no gold text or camera the icon stays put and the timer ends it.
    if (gold && UIWorldPosition(gold->rect_transform(), target_depth, target) && !MoveToward(target)) return;
  } else {
    if (const ItemSlotPanel* panel = ItemSlotPanel::Get(inventory_target)) {
      InventoryData* inventory = panel->GetInventory();
      const InventoryItemData* entry = inventory ? inventory->GetItem(slot_target) : nullptr;
      // The stack moved or was used on the way: nothing left to fly to.
      if (!entry || entry->quantity <= 0) {
        Remove();
        return;
      }
      const UISlot* slot = panel->GetSlot(slot_target);
      engine::Vec3 target;
      if (slot && UIWorldPosition(slot->GetComponent<engine::RectTransform>(), target_depth, target) && !MoveToward(target)) return;
    }
  }
  // The limit also covers flights still under way, and uses the same scaled time as the movement.
  timer += engine::Time::delta_time;
  if (timer > kLifetime) Remove();
}

bool ItemTakeFX::MoveToward(const engine::Vec3& target) {
  engine::Transform* t = transform();
  const engine::Vec3 pos = t->position();
  const float distance = glm::length(target - pos);
  if (distance < kArriveDistance) {
    Remove();
    return false;
  }
  // Capped at the remaining distance so the icon cannot overshoot: with 0.2 left and a step of 0.5
  // it lands on the target, and the next update finds it within kArriveDistance.
  const float step = std::min(fx_speed * engine::Time::delta_time, distance);
  t->SetPosition(pos + (target - pos) / distance * step);
  const float total = glm::length(target - start_pos);
  // Scale follows the share of the way left before this step: with 1 of 4 units to go, a quarter
  // of the starting scale. A target at the starting point would divide by zero, hence the test.
  if (total > 0.f) t->SetLocalScale(start_scale * (distance / total));
  FaceCamera(t);
  return true;
}

void ItemTakeFX::Remove() {
  if (removed_) return;
  removed_ = true;
  engine::Destroy(gameObject());
}

}  // namespace Kestrin

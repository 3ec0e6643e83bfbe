#pragma once
// The icon that flies from where an item (or a coin) was picked up to the
// inventory slot it went into (or to the gold counter), shrinking as it
// arrives, facing the camera; it removes its own object.

#include "data/DataEnums.h"
#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace Kestrin {

class ItemData;

class ItemTakeFX : public engine::Component {
  KESTRIN_REFLECT(ItemTakeFX)

 public:
  engine::Ref<engine::Image> icon;
  float fx_speed = 10.f;  // world units per second
  // HUD slots on a screen overlay are aimed at this far in front of the camera.
  float target_depth = 1.f;

  engine::Vec3 start_pos{0.f};
  engine::Vec3 start_scale{1.f};
  InventoryType inventory_target = InventoryType::None;
  int slot_target = -1;
  int target_player = 0;
  float timer = 0.f;
  bool is_coin = false;

  template <class V>
  void Fields(V& v) {
    v("icon", icon);
    v("fx_speed", fx_speed);
    v("target_depth", target_depth);
  }

  // The asset list's item_take_fx at pos; none without the template or the item.
  static ItemTakeFX* DoTakeFX(const engine::Vec3& pos, ItemData* item, InventoryType inventory, int target_slot);
  static ItemTakeFX* DoCoinTakeFX(const engine::Vec3& pos, ItemData* item, int player_id);

  void SetItem(ItemData* item, InventoryType inventory, int target_slot);
  void SetCoin(ItemData* item, int player_id);

  // The world point a HUD element stands for: itself on a world-space
  // canvas, else the point target_depth in front of the camera under it.
  static bool UIWorldPosition(const engine::RectTransform* rect, float depth, engine::Vec3& out);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void SetIcon(ItemData* item);
  // False once the effect has arrived (and removed itself).
  bool MoveToward(const engine::Vec3& target);
  void Remove();

  bool removed_ = false;
};

}  // namespace Kestrin

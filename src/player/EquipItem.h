#pragma once
// The model of an equipped item: after everything else has moved each
// frame it takes the pose of its attach point (and its two-sided parts
// those of the left and right points), and it goes away once it has no
// point to follow. Combat and animation read its attack names and timings.

#include <string>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class EquipAttach;
class ItemData;
class PlayerCharacter;

class EquipItem : public engine::Component {
  KESTRIN_REFLECT(EquipItem)

 public:
  ItemData* data = nullptr;
  std::string attack_melee_anim = "Attack";
  std::string attack_ranged_anim = "Shoot";
  bool override_timing = false;  // use the wind-up and wind-out below instead of the character's
  float attack_windup = 0.7f;
  float attack_windout = 0.4f;
  engine::Ref<engine::GameObject> child_left;   // sub-models of two-sided items (gloves)
  engine::Ref<engine::GameObject> child_right;

  engine::Ref<EquipAttach> target, target_left, target_right;
  engine::Vec3 start_scale{1.f};

  template <class V>
  void Fields(V& v) {
    v("data", data);
    v("attack_melee_anim", attack_melee_anim);
    v("attack_ranged_anim", attack_ranged_anim);
    v("override_timing", override_timing);
    v("attack_windup", attack_windup);
    v("attack_windout", attack_windout);
    v("child_left", child_left);
    v("child_right", child_right);
  }

  // The character of the followed attach point, or none.
  PlayerCharacter* GetCharacter() const;

  void Awake() override;
  void LateUpdate() override;
};

}  // namespace Kestrin

#pragma once
// Something the player climbs. It knows which of its sides are against a
// wall, so that a climber takes the free side.

#include "engine/content/Reflect.h"
#include "engine/core/Bounds.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

namespace Kestrin {

class PlayerCharacter;
class Selectable;

class Ladder : public engine::Component {
  KESTRIN_REFLECT(Ladder)

 public:
  engine::Vec3 top_jump_offset{0.f};  // in the ladder's frame: where a climber lands at the top

  template <class V>
  void Fields(V& v) {
    v("top_jump_offset", top_jump_offset);
  }

  // Runtime.
  Selectable* select = nullptr;
  engine::Collider* collide = nullptr;  // first collider in children
  bool front_blocked = false;
  bool back_blocked = false;

  void ClimbLadder(PlayerCharacter* player);
  engine::Bounds GetBounds() const;
  // p - position projected on the ladder's forward axis.
  engine::Vec3 GetOffsetDir(const engine::Vec3& player_pos) const;
  bool IsSideBlocked(const engine::Vec3& dir) const;
  bool IsFrontBlocked() const { return front_blocked; }
  bool IsBackBlocked() const { return back_blocked; }

  void Awake() override;
  void Start() override;

 private:
  bool IsBlocked(const engine::Vec3& dir) const;
};

}  // namespace Kestrin

#pragma once
// A creature the player can mount. While ridden it is steered by its
// rider's movement input, the on-screen joystick or the pointer, at its own
// ride speed, and its wild behaviour is switched off. Drives "Move", "Run"
// and "Death" on its animator.

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace Kestrin {

class AnimalWild;
class Character;
class PlayerCharacter;
class Selectable;

class AnimalRide : public engine::Component {
  KESTRIN_REFLECT(AnimalRide)

 public:
  float ride_speed = 5.f;
  engine::Ref<engine::GameObject> ride_root;  // the seat; the object itself when none
  bool use_navpath = true;                   // while ridden

  template <class V>
  void Fields(V& v) {
    v("ride_speed", ride_speed);
    v("ride_root", ride_root);
    v("use_navpath", use_navpath);
  }

  // ---- run-time state ----
  Character* character = nullptr;
  Selectable* select = nullptr;
  engine::Animator* animator = nullptr;
  AnimalWild* wild = nullptr;
  float regular_speed = 0.f;
  bool default_avoid = true;
  bool default_navpath = false;
  engine::Ref<PlayerCharacter> rider;

  void SetRider(PlayerCharacter* player);
  void StopRide();
  void StopMove();
  void RemoveRider();

  bool IsDead() const;
  bool IsMoving() const;
  bool HasRider() const { return rider.get() != nullptr; }
  PlayerCharacter* GetRider() const { return rider.get(); }
  engine::Vec3 GetMove() const;
  engine::Vec3 GetFacing() const;
  engine::Vec3 GetRideRoot() const;
  Character* GetCharacter() const { return character; }

  static AnimalRide* GetNearest(const engine::Vec3& pos, float range = 999.f);
  static const std::vector<AnimalRide*>& GetAll() { return engine::Registry<AnimalRide>::All(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnClickFloor(const engine::Vec3& pos);
  void OnClickObject(Selectable* s, const engine::Vec3& pos);
  void OnHold(const engine::Vec3& pos);
  void OnDeath();
  bool MovesOnClick() const;
  void SetAnimBool(const char* name, bool value);

  engine::Registry<AnimalRide>::Link animal_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin

#pragma once
// A trap that hurts the first creature walking into it, then waits to be
// set again. The player never triggers traps.

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

namespace Kestrin {

class Buildable;
class Character;
class Construction;
class GroupData;

class Trap : public engine::Component {
  KESTRIN_REFLECT(Trap)

 public:
  int damage = 50;
  GroupData* target_group = nullptr;  // only creatures of this group trigger it
  engine::Ref<engine::GameObject> active_model;
  engine::Ref<engine::GameObject> triggered_model;

  template <class V>
  void Fields(V& v) {
    v("damage", damage);
    v("target_group", target_group);
    v("active_model", active_model);
    v("triggered_model", triggered_model);
  }

  // Runtime.
  Construction* construct = nullptr;
  Buildable* buildable = nullptr;
  bool triggered = false;
  float trigger_timer = 0.f;  // real seconds since it was armed

  void Trigger(Character* triggerer);
  void Activate();  // sets it again
  bool IsActive() const { return !triggered; }

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  void ShowModels();
};

}  // namespace Kestrin

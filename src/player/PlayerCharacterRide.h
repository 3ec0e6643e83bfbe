#pragma once
// Riding: the character sits on a mount's seat and the mount does the
// moving; jump, action or cancel gets off, and so does the mount's death.

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"
#include "player/PlayerLinks.h"

namespace Kestrin {

class AnimalRide;
class PlayerCharacter;

class PlayerCharacterRide : public engine::Component, public PlayerRideLink {
  KESTRIN_REFLECT(PlayerCharacterRide)

 public:
  template <class V>
  void Fields(V&) {}

  PlayerCharacter* character = nullptr;
  bool is_riding = false;
  engine::Ref<AnimalRide> riding_animal;

  void RideAnimal(AnimalRide* animal);
  void RideNearest();  // a mount within 2 units
  void StopRide();
  bool IsRiding() const override { return is_riding; }
  AnimalRide* GetAnimal() const { return riding_animal.get(); }
  PlayerCharacter* GetCharacter() const { return character; }
  engine::GameObject* GetMount() const override;
  bool IsMountMoving() const override;
  // Beside the mount, clear of its body; the character's own place without one.
  engine::Vec3 GetDismountPosition() const override;

  void Awake() override;
  void Update() override;
};

}  // namespace Kestrin

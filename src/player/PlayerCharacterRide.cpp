/*
 * Keeps the character on a mount by placing it on the seat again every unpaused frame.
 * RideAnimal() switches off the character's own movement and collider and stores the mount,
 * Update() follows the mount's seat and heading, and StopRide() gives control back. The mount can
 * disappear while is_riding is still true, so code that uses riding_animal tests it separately.
 */
#include "player/PlayerCharacterRide.h"

#include "creatures/AnimalRide.h"
#include "engine/content/Serialize.h"
#include "engine/scene/GameObject.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerControls.h"
#include "world/WorldTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(PlayerCharacterRide)

using engine::Vec3;

namespace {
constexpr float kRideNearestRange = 2.f;
constexpr float kDismountSide = 1.2f;  // to the mount's right
}

void PlayerCharacterRide::Awake() { character = GetComponent<PlayerCharacter>(); }

engine::GameObject* PlayerCharacterRide::GetMount() const {
  const AnimalRide* animal = riding_animal.get();
  return animal ? animal->gameObject() : nullptr;
}

bool PlayerCharacterRide::IsMountMoving() const {
  const AnimalRide* animal = riding_animal.get();
  return animal && animal->IsMoving();
}

Vec3 PlayerCharacterRide::GetDismountPosition() const {
  const AnimalRide* animal = riding_animal.get();
  if (!animal) return transform()->position();
  const engine::Transform* t = animal->transform();
  // A mount at (5, 0, 3) whose right is (1, 0, 0) gives (6.2, 0, 3).
  return t->position() + t->right() * kDismountSide;
}

void PlayerCharacterRide::RideAnimal(AnimalRide* animal) {
  // Requiring enabled movement here means the unconditional EnableMovement() in StopRide() brings
  // back the state the ride began with.
  if (is_riding || !animal || !character || !character->IsMovementEnabled()) return;
  is_riding = true;
  character->SetDoingAction(true);
  character->DisableMovement();
  character->DisableCollider();
  riding_animal = animal;
  character->PlaceGamePlayer(animal->GetRideRoot());
  animal->SetRider(character);
}

void PlayerCharacterRide::RideNearest() {
  if (character) RideAnimal(AnimalRide::GetNearest(transform()->position(), kRideNearestRange));
}

void PlayerCharacterRide::StopRide() {
  if (!is_riding) return;
  AnimalRide* animal = riding_animal.get();
  if (animal) animal->StopRide();
  is_riding = false;
  if (character) {
    // Off the seat and clear of the mount's body, or the capsule would wake up inside it.
    if (animal) character->PlaceGamePlayer(GetDismountPosition());
    character->SetDoingAction(false);
    character->EnableMovement();
    character->EnableCollider();
    character->StopMove();  // clicks made while riding steered the mount, not the rider
  }
  // Cleared after the placement above, because GetDismountPosition() reads it and would otherwise
  // return the character's own position, still on the seat.
  riding_animal = nullptr;
}

void PlayerCharacterRide::Update() {
  if (WorldTools::IsGamePaused() || !character || character->IsDead() || !is_riding) return;
  AnimalRide* animal = riding_animal.get();
  if (!animal || animal->IsDead()) {
    StopRide();
    return;
  }
  character->PlaceGamePlayer(animal->GetRideRoot());
  const Vec3 forward = animal->transform()->forward();
  transform()->SetRotation(engine::LookRotation(forward, engine::vec3::up));
  character->facing = forward;
  const PlayerControls* controls = PlayerControls::Get(character->player_id);
  // Disabled controls block only this way off; the loss or death of the mount, tested earlier,
  // still ends the ride.
  if (character->IsControlsEnabled() && controls &&
      (controls->IsPressJump() || controls->IsPressAction() || controls->IsPressUICancel()))
    StopRide();
}

}  // namespace Kestrin

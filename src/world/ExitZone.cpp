/*
 * Counts the time since the zone was created and, once a short guard has passed, sends a player
 * who enters the trigger to the configured scene through TheGame. GetIndex looks a zone up by its
 * own entry index.
 */
#include "world/ExitZone.h"

#include "core/TheGame.h"
#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "player/PlayerCharacter.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ExitZone)

namespace {
constexpr float kArrivalGuard = 0.1f;  // a player arriving inside an exit does not leave at once
}  // namespace

void ExitZone::Awake() {
  exit_list_.Join(this);
}

// Unscaled, so the guard also runs out while game time is slowed or stopped.
void ExitZone::Update() { timer += engine::Time::unscaled_delta_time; }

void ExitZone::OnDestroy() { exit_list_.Leave(); }

void ExitZone::OnTriggerEnter(engine::Collider* other) {
  if (timer <= kArrivalGuard || !other) return;
  // The collider may sit on a child of the player object, hence the search up through the parents.
  if (other->gameObject()->GetComponentInParent<PlayerCharacter>()) EnterZone();
}

void ExitZone::EnterZone() {
  if (TheGame* game = TheGame::Get()) game->TransitionToScene(scene, go_to_index);
}

ExitZone* ExitZone::GetIndex(int index) {
  return engine::OrderedRegistry<ExitZone>::Find([index](const ExitZone* z) { return z->entry_index == index; });
}

}  // namespace Kestrin

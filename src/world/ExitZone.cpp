#include "world/ExitZone.h"

#include <algorithm>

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

ExitZone::~ExitZone() { LeaveList(); }

void ExitZone::Awake() {
  if (!in_list_) exit_list.push_back(this);
  in_list_ = true;
}

void ExitZone::Update() { timer += engine::Time::unscaled_delta_time; }

void ExitZone::OnDestroy() { LeaveList(); }

void ExitZone::LeaveList() {
  if (!in_list_) return;
  std::erase(exit_list, this);
  in_list_ = false;
}

void ExitZone::OnTriggerEnter(engine::Collider* other) {
  if (timer <= kArrivalGuard || !other) return;
  if (other->gameObject()->GetComponentInParent<PlayerCharacter>()) EnterZone();
}

void ExitZone::EnterZone() {
  if (TheGame* game = TheGame::Get()) game->TransitionToScene(scene, go_to_index);
}

ExitZone* ExitZone::GetIndex(int index) {
  for (ExitZone* zone : exit_list)
    if (zone->entry_index == index) return zone;
  return nullptr;
}

}  // namespace Kestrin

/*
 * Runs a timer in game hours and, each time it passes the interval, tries to create one randomly
 * chosen definition on the floor nearby. Start restores the timer from the player data and Update
 * writes it back after each unpaused step, so progress towards the next spawn is kept.
 */
#include "world/Spawner.h"

#include <cmath>

#include "core/PlayerData.h"
#include "core/UniqueID.h"
#include "data/CraftData.h"
#include "engine/content/Serialize.h"
#include "engine/core/Random.h"
#include "player/PhysicsTool.h"
#include "world/Craftable.h"
#include "world/WorldTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(Spawner)

namespace {
constexpr float kProbeHalfLength = 100.f;
}

void Spawner::Awake() { unique_id = GetComponent<UniqueID>(); }

void Spawner::Start() {
  const PlayerData* pdata = PlayerData::Get();
  const std::string key = GetTimerUID();
  if (pdata && !key.empty() && pdata->HasCustomFloat(key)) spawn_timer = pdata->GetCustomFloat(key);
}

void Spawner::Update() {
  if (WorldTools::IsGamePaused()) return;
  spawn_timer += WorldTools::GameHoursThisFrame();
  if (spawn_timer > spawn_interval) {
    // Hours past the interval are dropped: at 8.5 with an interval of 8, one spawn is tried and
    // counting restarts from 0. A full area also uses up its turn.
    spawn_timer = 0.f;
    SpawnIfNotMax();
  }
  if (PlayerData* pdata = PlayerData::Get()) pdata->SetCustomFloat(GetTimerUID(), spawn_timer);
}

void Spawner::SpawnIfNotMax() {
  if (!IsFull()) Spawn();
}

void Spawner::Spawn() {
  if (spawn_data.empty()) return;
  CraftData* data = spawn_data[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(spawn_data.size())))];
  if (!data) return;
  const float dist = engine::Random::Range(0.f, spawn_radius);
  const float angle = engine::Random::Range(0.f, 360.f) * engine::kDeg2Rad;
  // A random point in polar form around the spawner: distance 4 at 90 degrees gives an offset of
  // about (0, 0, 4).
  const engine::Vec3 pos = transform()->position() + engine::Vec3(std::cos(angle) * dist, 0.f, std::sin(angle) * dist);
  engine::Vec3 ground(0.f);
  // No floor there: nothing until the next interval.
  if (PhysicsTool::FindGroundPosition(pos, kProbeHalfLength, valid_floor_layer, ground)) Craftable::Create(data, ground);
}

int Spawner::CountObjectsInRange() const {
  // One total for all definitions: 3 of one and 2 of another fill a spawn_max of 5.
  int n = 0;
  for (const CraftData* data : spawn_data)
    if (data) n += Craftable::CountSceneObjects(data, transform()->position(), spawn_max_radius);
  return n;
}

std::string Spawner::GetTimerUID() const {
  return unique_id && unique_id->HasUID() ? unique_id->unique_id + "_timer" : std::string();
}

}  // namespace Kestrin

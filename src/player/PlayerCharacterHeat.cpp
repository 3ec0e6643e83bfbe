#include "player/PlayerCharacterHeat.h"

#include <cmath>

#include "core/TheGame.h"
#include "data/DataEnums.h"
#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAttribute.h"
#include "world/HeatSource.h"
#include "world/WorldTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(PlayerCharacterHeat)

namespace {
// The thresholds count a value this close above them as below.
constexpr float kMargin = 0.01f;
// Within this of the target the heat stops moving.
constexpr float kSettled = 0.1f;
}  // namespace

PlayerCharacterHeat* PlayerCharacterHeat::Get(int player_id) {
  return engine::OrderedRegistry<PlayerCharacterHeat>::Find(
      [player_id](const PlayerCharacterHeat* h) { return h->character && h->character->player_id == player_id; });
}

void PlayerCharacterHeat::SetGlobalHeat(float value) {
  for (PlayerCharacterHeat* h : GetAll()) h->global_heat = value;
}

void PlayerCharacterHeat::Awake() {
  character_list_.Join(this);
  character = GetComponent<PlayerCharacter>();
  attributes = GetComponent<PlayerCharacterAttribute>();
}

void PlayerCharacterHeat::OnDestroy() { character_list_.Leave(); }

bool PlayerCharacterHeat::HasHeat() const { return attributes && attributes->HasAttribute(AttributeType::Heat); }

float PlayerCharacterHeat::GetHeat() const { return attributes ? attributes->GetAttributeValue(AttributeType::Heat) : 0.f; }

// A player without body heat is never cold: its heat reads 0 but cannot change.
bool PlayerCharacterHeat::IsCold() const { return HasHeat() && GetHeat() < cold_threshold + kMargin; }
bool PlayerCharacterHeat::IsColdDamage() const { return HasHeat() && GetHeat() < damage_threshold + kMargin; }

float PlayerCharacterHeat::GetTargetHeat() const {
  float sum = global_heat * global_heat_weight;
  float weight = global_heat_weight;
  const engine::Vec3 pos = character ? character->GetPosition() : transform()->position();
  for (const HeatSource* source : HeatSource::GetAll())
    if (source->enabled() && engine::Distance(source->transform()->position(), pos) < source->heat_range) {
      sum += source->heat * source->heat_weight;
      weight += source->heat_weight;
    }
  // With nothing weighing in (an ambient weight of 0 and no source) nothing
  // pulls the heat anywhere: it stays, rather than becoming 0/0.
  return weight != 0.f ? sum / weight : GetHeat();
}

void PlayerCharacterHeat::Update() {
  if (WorldTools::IsGamePaused() || !HasHeat()) return;
  const TheGame* game = TheGame::Get();
  const float h = game ? game->game_speed_per_sec : 0.f;
  const float dt = engine::Time::delta_time;

  float v = GetHeat();
  const float d = GetTargetHeat() - v;
  float speed = heat_change_speed;
  if (d < 0.f) speed /= cold_resist + attributes->GetBonusEffectTotal(BonusType::ColdResist) + 1.f;
  if (std::fabs(d) > kSettled) {
    v += h * (d >= 0.f ? 1.f : -1.f) * speed * dt;
    attributes->SetAttribute(AttributeType::Heat, v);
  }
  if (v < damage_threshold + kMargin) attributes->AddAttribute(AttributeType::Health, h * damage_hp_loss * dt);
}

}  // namespace Kestrin

#pragma once
// Drives the player's heat attribute toward the warmth around it: the
// ambient heat blended with the heat sources in range, cooling more slowly
// with cold resistance. Too cold, the player loses health.

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"

namespace Kestrin {

class PlayerCharacter;
class PlayerCharacterAttribute;

class PlayerCharacterHeat : public engine::Component {
  KESTRIN_REFLECT(PlayerCharacterHeat)

 public:
  float global_heat = 25.f;        // ambient heat when no source is near
  float global_heat_weight = 1.f;  // of the ambient heat in the blend
  float heat_change_speed = 25.f;  // heat points per game hour toward the target
  float cold_resist = 0.f;         // slows cooling
  float cold_threshold = 10.f;
  float damage_threshold = 5.f;
  float damage_hp_loss = -20.f;    // health per game hour while the cold hurts

  template <class V>
  void Fields(V& v) {
    v("global_heat", global_heat);
    v("global_heat_weight", global_heat_weight);
    v("heat_change_speed", heat_change_speed);
    v("cold_resist", cold_resist);
    v("cold_threshold", cold_threshold);
    v("damage_threshold", damage_threshold);
    v("damage_hp_loss", damage_hp_loss);
  }

  PlayerCharacter* character = nullptr;
  PlayerCharacterAttribute* attributes = nullptr;  // the same object's

  static const std::vector<PlayerCharacterHeat*>& GetAll() {
    return engine::OrderedRegistry<PlayerCharacterHeat>::All();
  }
  static PlayerCharacterHeat* Get(int player_id = 0);
  static void SetGlobalHeat(float value);

  float GetHeat() const;
  // The heat the attribute moves toward: ambient and sources in range, by weight.
  float GetTargetHeat() const;
  bool IsCold() const;
  bool IsColdDamage() const;
  PlayerCharacter* GetCharacter() const { return character; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool HasHeat() const;

  engine::OrderedRegistry<PlayerCharacterHeat>::Link character_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin

#pragma once
// Listens to the Zone on its object: a player inside feels the zone's own
// ambient heat (a cold highland, a warm cave) instead of the open air's, and
// gets the air's back on leaving. A collider switched off (a rider's) makes
// no contacts, so a player whose collider is off counts by where it is.

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class PlayerCharacter;
class Zone;

class ZoneHeat : public engine::Component {
  KESTRIN_REFLECT(ZoneHeat)

 public:
  float heat = 5.f;  // the ambient heat inside

  template <class V>
  void Fields(V& v) {
    v("heat", heat);
  }

  Zone* zone = nullptr;  // the same object's

  bool IsInside(const PlayerCharacter* player) const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Visitor {
    int player_id;
    float previous_heat;  // its ambient heat before it came in
  };
  void OnEnter(PlayerCharacter* player);
  void OnExit(PlayerCharacter* player);
  void Leave(size_t index);

  std::vector<Visitor> inside_;
};

}  // namespace Kestrin

#pragma once
// A trigger volume that tells when a player walks in or out, and answers
// whether a point lies inside it. Its box is taken once: a zone stays put.

#include <string>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Bounds.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Registry.h"

namespace engine {
class Collider;
}

namespace Kestrin {

class PlayerCharacter;
class UniqueID;

class Zone : public engine::Component {
  KESTRIN_REFLECT(Zone)

 public:
  template <class V>
  void Fields(V&) {}

  // The player, or none when what entered is not a player.
  engine::Event<PlayerCharacter*> onEnter;
  engine::Event<PlayerCharacter*> onExit;

  // Runtime.
  engine::Collider* collide = nullptr;
  engine::Bounds bounds;
  UniqueID* unique_id = nullptr;

  void OnEnter(PlayerCharacter* player) { onEnter.Raise(player); }
  void OnExit(PlayerCharacter* player) { onExit.Raise(player); }
  engine::Vec3 PickRandomPosition() const;
  bool IsInside(const engine::Vec3& pos) const;    // strictly, on all three axes
  bool IsInsideXZ(const engine::Vec3& pos) const;  // strictly, on x and z
  const std::string& GetUID() const;

  static const std::vector<Zone*>& GetAll() { return engine::Registry<Zone>::All(); }
  static Zone* GetNearest(const engine::Vec3& pos, float range = 999.f);
  static Zone* Get(const std::string& uid);

  void Awake() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

 private:
  engine::Registry<Zone>::Link zone_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin

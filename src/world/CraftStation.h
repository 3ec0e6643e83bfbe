#pragma once
// A workbench or similar: near it the player may craft the recipes of its
// groups and the recipes that need a station of its kind, and using it opens
// the crafting panel.

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "core/SceneNeeds.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"

namespace Kestrin {

class Buildable;
class GroupData;
class PlayerCharacter;
class Selectable;

class CraftStation : public engine::Component, public SceneNeeds {
  KESTRIN_REFLECT(CraftStation)

 public:
  std::vector<GroupData*> craft_groups;  // recipe groups available near it
  float range = 3.f;

  template <class V>
  void Fields(V& v) {
    v("craft_groups", craft_groups);
    v("range", range);
  }

  // Runtime.
  Selectable* select = nullptr;
  Buildable* buildable = nullptr;

  void OnUse(PlayerCharacter* character);
  bool HasCrafting() const { return !craft_groups.empty(); }

  static const std::vector<CraftStation*>& GetAll() { return engine::Registry<CraftStation>::All(); }
  // The nearest built station whose distance to pos is strictly below its own range.
  static CraftStation* GetNearestInRange(const engine::Vec3& pos);
  // A built station of the group (its selectable carries it, or it offers
  // its recipes) has pos within its range.
  static bool IsNearStation(const engine::Vec3& pos, const GroupData* group);
  // The station is of the group: its selectable carries it or it is one of its craft groups.
  bool HasGroup(const GroupData* group) const;

  // Every player has a crafting panel, and the crafting finds it for each of its groups.
  void CheckSceneNeeds(std::vector<std::string>& missing) const override;

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Registry<CraftStation>::Link station_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin

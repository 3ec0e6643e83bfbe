#pragma once
// What a player does to a plant on a click, without a menu: harvest a ripe
// fruit, water it with an equipped watering can, or cut it back to its
// first stage for its loot.

#include "world/AAction.h"

namespace Kestrin {

class GroupData;

// The ripe fruit goes into the character's inventory.
class ActionHarvest : public AAction {
  KESTRIN_REFLECT(ActionHarvest)

 public:
  template <class V>
  void Fields(V& v) {
    AAction::Fields(v);
  }

  static constexpr float kDuration = 0.5f;

  using AAction::CanDoAction;
  using AAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

// Waters at once with the first equipped item of `required_item`: a can
// that wears by use loses one use, any other is emptied into its container.
class ActionWaterPlant : public AAction {
  KESTRIN_REFLECT(ActionWaterPlant)

 public:
  GroupData* required_item = nullptr;

  template <class V>
  void Fields(V& v) {
    AAction::Fields(v);
    v("required_item", required_item);
  }

  static constexpr float kDuration = 1.f;

  using AAction::CanDoAction;
  using AAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

// Back to stage 0, with the death sound and one of each loot; the plant
// lives on.
class ActionCutPlant : public AAction {
  KESTRIN_REFLECT(ActionCutPlant)

 public:
  template <class V>
  void Fields(V& v) {
    AAction::Fields(v);
  }

  static constexpr float kDuration = 0.5f;

  using AAction::CanDoAction;
  using AAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace Kestrin

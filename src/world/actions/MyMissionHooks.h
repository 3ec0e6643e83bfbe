#pragma once
// The treasure hunt's mission hooks: automatic actions on the map, the
// treasure and the nut gun that record, in the stored settings the shell's
// missions read, that the player found them.

#include "world/AAction.h"

namespace Kestrin {

// On the treasure map: its mission is done, and the shell may show the
// way to the treasure.
class MyActionFindMap : public AAction {
  KESTRIN_REFLECT(MyActionFindMap)

 public:
  template <class V>
  void Fields(V& v) {
    AAction::Fields(v);
  }

  using AAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
};

class MyFindNutGun : public AAction {
  KESTRIN_REFLECT(MyFindNutGun)

 public:
  template <class V>
  void Fields(V& v) {
    AAction::Fields(v);
  }

  using AAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
};

class MyFindTreasure : public AAction {
  KESTRIN_REFLECT(MyFindTreasure)

 public:
  template <class V>
  void Fields(V& v) {
    AAction::Fields(v);
  }

  using AAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace Kestrin

#pragma once
// The treasure hunt's mission hooks: automatic actions on the map, the
// treasure and the nut gun that record, in the stored settings the shell's
// missions read, that the player found them.

#include "world/AAction.h"

namespace Kestrin {

// Each find logs its line and sets its reward's flag.
class MyMissionHook : public AAction {
 public:
  using AAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;

 protected:
  MyMissionHook(const char* log_line, const char* reward_key) : log_line_(log_line), reward_key_(reward_key) {}

 private:
  const char* log_line_;
  const char* reward_key_;
};

// On the treasure map: its mission is done, and the shell may show the
// way to the treasure.
class MyActionFindMap : public MyMissionHook {
  KESTRIN_ACTION(MyActionFindMap, MyMissionHook)

  MyActionFindMap() : MyMissionHook("CollectedMap", "ClaimedReward1") {}
  // Also shows the shell's treasure-dig button while the map's reward is unclaimed.
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
};

class MyFindNutGun : public MyMissionHook {
  KESTRIN_ACTION(MyFindNutGun, MyMissionHook)

  MyFindNutGun() : MyMissionHook("treasurFounded", "ClaimedReward4") {}
};

class MyFindTreasure : public MyMissionHook {
  KESTRIN_ACTION(MyFindTreasure, MyMissionHook)

  MyFindTreasure() : MyMissionHook("treasurFounded", "ClaimedReward2") {}
};

}  // namespace Kestrin

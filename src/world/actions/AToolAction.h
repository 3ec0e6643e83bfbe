#pragma once
// An automatic action done with an equipped tool of `required_item` (a
// shovel to dig, a watering can to water); without one it cannot be done.

#include "world/AAction.h"

namespace Kestrin {

class GroupData;

class AToolAction : public AAction {
 public:
  GroupData* required_item = nullptr;

  template <class V>
  void Fields(V& v) {
    AAction::Fields(v);
    v("required_item", required_item);
  }

 protected:
  AToolAction() = default;
  bool HasTool(const PlayerCharacter* character) const;
  // The equipment slot of the first tool, or -1.
  int FindTool(const PlayerCharacter* character) const;
};

}  // namespace Kestrin

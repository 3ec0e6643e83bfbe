#pragma once
// The treasure hunt's dig: as ActionDigAuto, and digging the treasure up
// completes the shell's treasure mission.

#include "world/actions/ActionDigAuto.h"

namespace Kestrin {

class MyDigForTreasure : public ActionDigAuto {
  KESTRIN_ACTION(MyDigForTreasure, ActionDigAuto)

 protected:
  void AfterDig() const override;
};

}  // namespace Kestrin

#pragma once
// A recipe book: teaches every recipe of `learn_list` and is used up by it
// (unless `destroy_on_learn` is off). Offered while something in the list
// is still unknown.

#include <vector>

#include "world/SAction.h"

namespace engine {
class AudioClip;
}

namespace Kestrin {

class CraftData;

class ActionLearn : public SAction {
  KESTRIN_ACTION(ActionLearn, SAction)

  engine::AudioClip* learn_audio = nullptr;
  bool destroy_on_learn = true;
  std::vector<CraftData*> learn_list;

  template <class V>
  void Fields(V& v) {
    SAction::Fields(v);
    v("learn_audio", learn_audio);
    v("destroy_on_learn", destroy_on_learn);
    v("learn_list", learn_list);
  }

  void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
  bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;
};

}  // namespace Kestrin

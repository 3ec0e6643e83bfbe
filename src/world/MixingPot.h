#pragma once
// A pot that mixes the items put in it into a recipe's result. Its contents
// are the storage inventory of its uid; the mixing panel does the mixing.

#include <vector>

#include "engine/content/Reflect.h"
#include "core/SceneNeeds.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class ItemData;
class PlayerCharacter;
class Selectable;

class MixingPot : public engine::Component, public SceneNeeds {
  KESTRIN_REFLECT(MixingPot)

 public:
  std::vector<ItemData*> recipes;
  int max_items = 6;
  bool clear_on_mix = false;

  template <class V>
  void Fields(V& v) {
    v("recipes", recipes);
    v("max_items", max_items);
    v("clear_on_mix", clear_on_mix);
  }

  // Runtime.
  Selectable* select = nullptr;

  void OnUse(PlayerCharacter* player);
  Selectable* GetSelectable() const { return select; }

  // Using it opens the scene's mixing panel.
  void CheckSceneNeeds(std::vector<std::string>& missing) const override;

  void Start() override;
};

}  // namespace Kestrin

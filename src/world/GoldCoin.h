#pragma once
// On an item object: taking the item turns it into gold for the nearest player.

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class Item;

class GoldCoin : public engine::Component {
  KESTRIN_REFLECT(GoldCoin)

 public:
  template <class V>
  void Fields(V&) {}

  Item* item = nullptr;  // the object's own

  void Awake() override;
  void OnTake();
};

}  // namespace Kestrin

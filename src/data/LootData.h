#pragma once
// One roll of a loot list: an item, how many, and the chance it drops.

#include "data/CraftData.h"

namespace Kestrin {

class ItemData;

class LootData : public SData {
  KESTRIN_REFLECT(LootData)

 public:
  ItemData* item = nullptr;
  int quantity = 1;
  float probability = 1.f;  // 1: always dropped

  template <class V>
  void Fields(V& v) {
    SData::Fields(v);
    v("item", item);
    v("quantity", quantity);
    v("probability", probability);
  }
};

}  // namespace Kestrin

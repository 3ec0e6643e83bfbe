#pragma once
// One vital attribute of the player: its range, its rate per game hour and
// the penalties while it is empty.

#include <string>

#include "data/DataEnums.h"
#include "engine/content/Asset.h"

namespace Kestrin {

class AttributeData : public engine::Asset {
  KESTRIN_REFLECT(AttributeData)

 public:
  AttributeType type = AttributeType::None;
  std::string title;
  float start_value = 100.f;
  float max_value = 100.f;
  float value_per_hour = -100.f;
  float deplete_hp_loss = -100.f;
  float deplete_move_mult = 1.f;
  float deplete_attack_mult = 1.f;

  template <class V>
  void Fields(V& v) {
    engine::Asset::Fields(v);
    v("type", type);
    v("title", title);
    v("start_value", start_value);
    v("max_value", max_value);
    v("value_per_hour", value_per_hour);
    v("deplete_hp_loss", deplete_hp_loss);
    v("deplete_move_mult", deplete_move_mult);
    v("deplete_attack_mult", deplete_attack_mult);
  }
};

}  // namespace Kestrin

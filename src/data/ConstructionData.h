#pragma once
// A construction definition: something built on the ground from an item or
// a recipe.

#include <string>
#include <unordered_map>
#include <vector>

#include "data/CraftData.h"
#include "data/DataEnums.h"

namespace engine {
class Template;
}

namespace Kestrin {

class ConstructionData : public CraftData {
  KESTRIN_REFLECT(ConstructionData)

 public:
  const engine::Template* construction_template = nullptr;
  ItemData* take_item_data = nullptr;
  DurabilityType durability_type = DurabilityType::None;
  float durability = 0.f;  // full durability, in game hours

  template <class V>
  void Fields(V& v) {
    CraftData::Fields(v);
    v("construction_template", construction_template);
    v("take_item_data", take_item_data);
    v("durability_type", durability_type);
    v("durability", durability);
  }

  ConstructionData() = default;
  ~ConstructionData() override;

  static inline std::vector<ConstructionData*> construction_data;
  static void Load(const std::string& folder = "");
  static ConstructionData* Get(const std::string& construction_id);
  static const std::vector<ConstructionData*>& GetAll() { return construction_data; }

  bool HasDurability() const;

 private:
  // The first definition of each id in construction_data, for Get.
  static inline std::unordered_map<std::string, ConstructionData*> construction_dict_;
};

}  // namespace Kestrin

#pragma once
// A plant definition: the grown plant and one template per growth stage.

#include <string>
#include <vector>

#include "data/CraftData.h"

namespace engine {
class Template;
}

namespace Kestrin {

class PlantData : public CraftData {
  KESTRIN_REFLECT(PlantData)

 public:
  const engine::Template* plant_template = nullptr;
  std::vector<const engine::Template*> growth_stage_templates;

  template <class V>
  void Fields(V& v) {
    CraftData::Fields(v);
    v("plant_template", plant_template);
    v("growth_stage_templates", growth_stage_templates);
  }

  PlantData() = default;
  ~PlantData() override;

  static inline std::vector<PlantData*> plant_data;
  static void Load(const std::string& folder = "");
  static PlantData* Get(const std::string& id);
  static const std::vector<PlantData*>& GetAll() { return plant_data; }

  // The stage's template, or the grown plant's for a stage out of range.
  const engine::Template* GetStageTemplate(int stage) const;
};

}  // namespace Kestrin

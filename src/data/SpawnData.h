#pragma once
// A spawnable world object that is not crafted (a rock, a bush, a nest).

#include <string>
#include <vector>

#include "data/CraftData.h"

namespace engine {
class Template;
}

namespace Kestrin {

class SpawnData : public IdData {
  KESTRIN_REFLECT(SpawnData)

 public:
  const engine::Template* object_template = nullptr;

  template <class V>
  void Fields(V& v) {
    IdData::Fields(v);
    v("object_template", object_template);
  }

  SpawnData() = default;
  ~SpawnData() override;

  static inline std::vector<SpawnData*> spawn_data;
  static void Load(const std::string& folder = "");
  static SpawnData* Get(const std::string& id);
  static const std::vector<SpawnData*>& GetAll() { return spawn_data; }
};

}  // namespace Kestrin

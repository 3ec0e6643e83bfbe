/*
 * Declares the creature kind of CraftData, with its own static registry beside the common
 * craft_data one, so a creature can be looked up through either.
 */
#pragma once
// A creature definition.

#include <string>
#include <vector>

#include "data/CraftData.h"

namespace engine {
class Template;
}

namespace Kestrin {

class CharacterData : public CraftData {
  KESTRIN_REFLECT(CharacterData)

 public:
  const engine::Template* character_template = nullptr;
  ItemData* take_item_data = nullptr;

  template <class V>
  void Fields(V& v) {
    // Base fields are visited first, then the ones added here.
    CraftData::Fields(v);
    v("character_template", character_template);
    v("take_item_data", take_item_data);
  }

  CharacterData() = default;
  ~CharacterData() override;

  // Destroying a definition removes its pointer from here.
  static inline std::vector<CharacterData*> character_data;
  static void Load(const std::string& folder = "");
  static CharacterData* Get(const std::string& character_id);
  static const std::vector<CharacterData*>& GetAll() { return character_data; }
};

}  // namespace Kestrin

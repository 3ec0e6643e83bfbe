#pragma once
// Bases of the content definitions: SData (can appear in loot lists), IdData
// (has an id, the key saves use) and CraftData (anything that can be crafted
// or placed).

#include <string>
#include <vector>

#include "engine/content/Asset.h"

namespace Kestrin {

class GroupData;
class ItemData;

class SData : public engine::Asset {
 public:
  template <class V>
  void Fields(V& v) {
    engine::Asset::Fields(v);
  }
};

class IdData : public SData {
 public:
  std::string id;
  template <class V>
  void Fields(V& v) {
    SData::Fields(v);
    v("id", id);
  }
};

class CraftData : public IdData {
 public:
  std::string title;
  std::string desc;
  std::vector<GroupData*> groups;
  bool craftable = false;
  int craft_quantity = 1;
  float craft_duration = 0.f;
  int craft_sort_order = 0;
  GroupData* craft_near = nullptr;
  std::vector<ItemData*> craft_items;
  std::vector<GroupData*> craft_fillers;
  std::vector<CraftData*> craft_requirements;

  template <class V>
  void Fields(V& v) {
    IdData::Fields(v);
    v("title", title);
    v("desc", desc);
    v("groups", groups);
    v("craftable", craftable);
    v("craft_quantity", craft_quantity);
    v("craft_duration", craft_duration);
    v("craft_sort_order", craft_sort_order);
    v("craft_near", craft_near);
    v("craft_items", craft_items);
    v("craft_fillers", craft_fillers);
    v("craft_requirements", craft_requirements);
  }

  bool HasGroup(const GroupData* group) const;
};

}  // namespace Kestrin

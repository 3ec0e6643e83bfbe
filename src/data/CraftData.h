#pragma once
// Bases of the content definitions: SData (can appear in loot lists), IdData
// (has an id, the key saves use) and CraftData (anything that can be crafted
// or placed: items, constructions, plants, creatures).

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/Asset.h"

namespace engine {
class AudioClip;
class Sprite;
}  // namespace engine

namespace Kestrin {

class CharacterData;
class ConstructionData;
class GroupData;
class ItemData;
class PlantData;

class SData : public engine::Asset {
  KESTRIN_REFLECT(SData)

 public:
  template <class V>
  void Fields(V& v) {
    engine::Asset::Fields(v);
  }

 protected:
  SData() = default;  // only its kinds are authored
};

class IdData : public SData {
  KESTRIN_REFLECT(IdData)

 public:
  std::string id;

  template <class V>
  void Fields(V& v) {
    SData::Fields(v);
    v("id", id);
  }

 protected:
  IdData() = default;
};

// Takes a freed definition out of its registry. The database frees them last
// loaded first, so this is the end of the list and a teardown stays linear.
template <class T>
void EraseDefinition(std::vector<T*>& registry, const T* definition) {
  if (!registry.empty() && registry.back() == definition)
    registry.pop_back();
  else
    std::erase(registry, definition);
}

// Counts keyed by definition, kept in the order the keys first appear so
// that cost lists read in the order the recipe names them.
template <class K>
class CountMap {
 public:
  using Entry = std::pair<K*, int>;

  void Add(K* key, int count = 1) {
    if (!key) return;
    for (Entry& e : entries_)
      if (e.first == key) {
        e.second += count;
        return;
      }
    entries_.emplace_back(key, count);
  }
  int Get(const K* key) const {
    for (const Entry& e : entries_)
      if (e.first == key) return e.second;
    return 0;
  }
  bool Contains(const K* key) const {
    for (const Entry& e : entries_)
      if (e.first == key) return true;
    return false;
  }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

class CraftData;

// What crafting a definition costs, computed from its lists.
class CraftCostData {
 public:
  CountMap<ItemData> craft_items;
  CountMap<GroupData> craft_fillers;
  CountMap<CraftData> craft_requirements;
  GroupData* craft_near = nullptr;
};

class CraftData : public IdData {
  KESTRIN_REFLECT(CraftData)

 public:
  std::string title;
  engine::Sprite* icon = nullptr;
  std::string desc;
  std::vector<GroupData*> groups;
  bool craftable = false;
  int craft_quantity = 1;  // 0 or less: never listed as craftable
  float craft_duration = 0.f;
  int craft_sort_order = 0;
  GroupData* craft_near = nullptr;
  std::vector<ItemData*> craft_items;  // one unit per entry
  std::vector<GroupData*> craft_fillers;
  std::vector<CraftData*> craft_requirements;
  engine::AudioClip* craft_sound = nullptr;

  template <class V>
  void Fields(V& v) {
    IdData::Fields(v);
    v("title", title);
    v("icon", icon);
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
    v("craft_sound", craft_sound);
  }

  CraftData() = default;
  ~CraftData() override;

  // Every loaded definition of the four kinds, in load order.
  static inline std::vector<CraftData*> craft_data;
  static void Load(const std::string& folder = "");
  static CraftData* Get(const std::string& id);
  static const std::vector<CraftData*>& GetAll() { return craft_data; }
  static std::vector<CraftData*> GetAllInGroup(const GroupData* group);
  // Definitions a player may craft in the group: a positive craft quantity,
  // and craftable from the start or unlocked (asked of is_unlocked by id).
  static std::vector<CraftData*> GetAllCraftableInGroup(const std::function<bool(const std::string&)>& is_unlocked,
                                                        const GroupData* group);

  bool HasGroup(const GroupData* group) const;
  bool HasGroup(const std::vector<GroupData*>& other_groups) const;

  ItemData* GetItem();
  ConstructionData* GetConstruction();
  PlantData* GetPlant();
  CharacterData* GetCharacter();
  const ItemData* GetItem() const;
  const ConstructionData* GetConstruction() const;
  const PlantData* GetPlant() const;
  const CharacterData* GetCharacter() const;

  CraftCostData GetCraftCost() const;
};

}  // namespace Kestrin

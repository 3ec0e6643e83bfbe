#pragma once
// A chest with an inventory of its own, saved under the object's uid. On
// its first visit it is filled from its starting items; afterwards its
// contents are whatever the save holds.

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "core/SceneNeeds.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"

namespace Kestrin {

class InventoryData;
class PlayerCharacter;
class SData;
class UniqueID;

class Storage : public engine::Component, public SceneNeeds {
  KESTRIN_REFLECT(Storage)

 public:
  int storage_size = 10;
  std::vector<SData*> starting_items;  // item definitions (one each) and loot rolls

  template <class V>
  void Fields(V& v) {
    v("storage_size", storage_size);
    v("starting_items", starting_items);
  }

  // Runtime.
  UniqueID* unique_id = nullptr;

  void OpenStorage(PlayerCharacter* player);
  bool HasUID() const;
  const std::string& GetUID() const;
  // The storage inventory; none without uid or before its first visit.
  InventoryData* GetInventory() const;

  static const std::vector<Storage*>& GetAll() { return engine::Registry<Storage>::All(); }
  static Storage* GetNearest(const engine::Vec3& pos, float range = 999.f);

  // Every player of the scene can open it.
  void CheckSceneNeeds(std::vector<std::string>& missing) const override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void FillStartingItems(InventoryData& inventory) const;
  engine::Registry<Storage>::Link storage_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin

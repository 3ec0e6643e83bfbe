#pragma once
// A world object that grows a small stock of items over game time and hands
// one out per use: a berry bush, a nest, a fishing spot. The stock is saved
// under the object's uid + "_amount"; the growth towards the next item is not.

#include <string>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
}

namespace Kestrin {

class ItemData;
class PlayerCharacter;
class UniqueID;

class ItemProvider : public engine::Component {
  KESTRIN_REFLECT(ItemProvider)

 public:
  float item_spawn_time = 2.f;  // game hours per new item
  int item_max = 3;
  std::vector<ItemData*> items;  // possible yields
  bool auto_take = true;         // using the object takes an item
  std::vector<engine::Ref<engine::GameObject>> item_models;  // one visual per item in stock
  engine::AudioClip* take_sound = nullptr;

  template <class V>
  void Fields(V& v) {
    v("item_spawn_time", item_spawn_time);
    v("item_max", item_max);
    v("items", items);
    v("auto_take", auto_take);
    v("item_models", item_models);
    v("take_sound", take_sound);
  }

  // Runtime.
  UniqueID* unique_id = nullptr;
  int nb_item = 1;
  float item_progress = 0.f;  // game hours since the last growth

  bool HasItem() const { return nb_item > 0; }
  int GetNbItem() const { return nb_item; }
  void RemoveItem();
  // One of `items`, chosen at random, into the player's inventory.
  void GainItem(PlayerCharacter* player, int quantity = 1);
  void PlayTakeSound();
  // The player takes one item in a short timed action.
  void OnUse(PlayerCharacter* player);
  std::string GetAmountUID() const;  // "" without a uid

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Save();
};

}  // namespace Kestrin

#pragma once
// An inventory item lying in the world: a stick on the ground, a dropped
// stack, loot. Items placed in a scene persist through the removed-object
// mark of their uid; items created at run time persist as dropped-item
// records (position, quantity, durability) and are re-created when their
// scene loads.

#include <string>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Event.h"
#include "engine/scene/Registry.h"
#include "world/Craftable.h"

namespace engine {
class AudioClip;
class Template;
}  // namespace engine

namespace Kestrin {

struct DroppedItemData;
class GroupData;
class ItemData;
class PlayerCharacter;
class UniqueID;

class Item : public Craftable {
  KESTRIN_REFLECT(Item)

 public:
  ItemData* data = nullptr;
  int quantity = 1;
  float auto_collect_range = 0.f;  // above 0.1: the nearest player this close takes it
  bool snap_to_ground = true;
  engine::AudioClip* take_audio = nullptr;
  const engine::Template* take_fx = nullptr;

  template <class V>
  void Fields(V& v) {
    Craftable::Fields(v);
    v("data", data);
    v("quantity", quantity);
    v("auto_collect_range", auto_collect_range);
    v("snap_to_ground", snap_to_ground);
    v("take_audio", take_audio);
    v("take_fx", take_fx);
  }

  engine::Event<> onTake;
  engine::Event<> onDestroy;

  // Runtime.
  bool was_spawned = false;  // created at run time, saved as a dropped-item record
  Selectable* selectable = nullptr;
  UniqueID* unique_id = nullptr;

  // ---- per object ----
  void OnUse(PlayerCharacter* character);  // the player's inventory takes it
  void TakeItem();                         // called by the inventory once taken
  void SpoilItem();                        // durability ran out: leaves its container
  void EatItem();                          // one less; gone at 0
  void DestroyItem();
  bool HasGroup(const GroupData* group) const;
  bool HasUID() const { return !GetUID().empty(); }
  const std::string& GetUID() const;
  Selectable* GetSelectable() const { return selectable; }
  DroppedItemData* SaveData() const;
  // Whether the item rests on something; dist is how far it should move
  // down to do so (negative: up).
  bool DetectGrounded(float& dist) const;
  CraftData* GetData() const override;

  // ---- creation ----
  // A new dropped item with its own record and a fresh uid.
  static Item* Create(ItemData* data, const engine::Vec3& pos, int quantity);
  // The same, keeping a stack's durability and uid.
  static Item* Create(ItemData* data, const engine::Vec3& pos, int quantity, float durability,
                      const std::string& uid);
  // Re-creates a saved dropped item of the current scene; none otherwise.
  static Item* Spawn(const std::string& uid, engine::Transform* parent = nullptr);

  // ---- registry ----
  static Item* GetNearest(const engine::Vec3& pos, float range = 999.f);
  static int CountInRange(const engine::Vec3& pos, float range);
  static int CountInRange(const ItemData* data, const engine::Vec3& pos, float range);
  static Item* GetByUID(const std::string& uid);
  static std::vector<Item*> GetAllOf(const ItemData* data);
  static const std::vector<Item*>& GetAll() { return engine::Registry<Item>::All(); }

  // Registers the dropped-item records' restorer with TheGame (RegisterGameFeatures does).
  static void RegisterRestorer();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static Item* Instantiate(ItemData* data, const engine::Vec3& pos, engine::GameObject* parent);
  void Forget();  // out of the save and the registry, onDestroy raised

  engine::Registry<Item>::Link item_list_;  // joined from Awake to OnDestroy
  bool destroyed_ = false;
};

}  // namespace Kestrin

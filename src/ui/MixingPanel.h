#pragma once
// The menu of a mixing pot: the player fills the pot's own storage inventory
// and mixes it into one result by the pot's recipes. An untaken result stays
// in the panel and blocks further mixing until the player takes it.

#include <string>

#include "ui/ItemSlotPanel.h"

namespace engine {
class Button;
}

namespace Kestrin {

class CraftData;
class GroupData;
class ItemData;
class MixingPot;
class PlayerCharacter;
template <class K>
class CountMap;

class MixingPanel : public ItemSlotPanel {
  KESTRIN_REFLECT(MixingPanel)

 public:
  // How far past the pot's use range the player may walk before it closes.
  static constexpr float kCloseRangeMult = 1.2f;

  engine::Ref<ItemSlot> result_slot;
  engine::Ref<engine::Button> mix_button;

  engine::Ref<PlayerCharacter> player;
  engine::Ref<MixingPot> mixing_pot;
  ItemData* crafed_item = nullptr;  // the result waiting to be taken

  template <class V>
  void Fields(V& v) {
    ItemSlotPanel::Fields(v);
    v("result_slot", result_slot);
    v("mix_button", mix_button);
  }

  void ShowMixing(PlayerCharacter* player, MixingPot* pot, const std::string& uid);
  bool CanMix() const;
  void MixItems();
  void OnClickMix();
  void OnClickResult(UISlot* slot);
  bool CanCraft(CraftData* item, bool skip_near = false) const;
  bool HasItem(const ItemData* item, int quantity) const;
  bool HasItemInGroup(const GroupData* group, int quantity) const;
  void RemoveItem(const ItemData* item, int quantity);
  void RemoveItemInGroup(const GroupData* group, int quantity);
  void RemoveAll();
  static void AddCraftCostItemsGroups(CountMap<GroupData>& tally, const ItemData* item, int quantity);
  static int CountCraftCostGroup(const CountMap<GroupData>& tally, const GroupData* group);
  void PayCraftingCost(CraftData* item);
  const std::string& GetStorageUID() const { return inventory_uid; }

  void Hide(bool instant = false) override;
  void RefreshPanel() override;

  static MixingPanel* Get() { return instance_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  ~MixingPanel() override;

 private:
  static inline MixingPanel* instance_ = nullptr;
};

}  // namespace Kestrin

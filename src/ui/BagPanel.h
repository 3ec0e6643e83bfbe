#pragma once
// The contents of the player's best equipped bag. The HUD shows it with the
// bag's uid and size while a bag is worn and hides it otherwise; clicks
// only move items (selecting or merging here starts nothing more).

#include <string>
#include <vector>

#include "engine/scene/Registry.h"
#include "ui/ItemSlotPanel.h"

namespace Kestrin {

class BagPanel : public ItemSlotPanel {
  KESTRIN_REFLECT(BagPanel)

 public:
  // Nothing for an empty uid; shows (fading) when hidden.
  void ShowBag(PlayerCharacter* player, const std::string& uid, int max);
  void HideBag();
  const std::string& GetStorageUID() const { return inventory_uid; }

  // The first panel whose player has that id.
  static BagPanel* Get(int player_id = 0);

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::OrderedRegistry<BagPanel>::Link panel_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin

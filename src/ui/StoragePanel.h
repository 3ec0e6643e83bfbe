#pragma once
// The contents of a chest or other storage in the world, opened by the
// storage for a player. It closes on the cancel key, when the player walks
// away from the storage, or by Hide; while one is open the pointer does not
// reach the world.

#include <string>
#include <vector>

#include "engine/scene/Registry.h"
#include "ui/ItemSlotPanel.h"

namespace Kestrin {

class StoragePanel : public ItemSlotPanel {
  KESTRIN_REFLECT(StoragePanel)

 public:
  // How far past the storage's use range the player may walk before it closes.
  static constexpr float kCloseRangeMult = 1.2f;

  // Nothing for an empty uid; shows the storage's contents at once.
  void ShowStorage(PlayerCharacter* player, const std::string& uid, int max);
  // Also unbinds the storage and drops the selections.
  void Hide(bool instant = false) override;
  const std::string& GetStorageUID() const { return inventory_uid; }
  void RefreshPanel() override;

  static bool IsAnyVisible();
  // The first panel whose player has that id.
  static StoragePanel* Get(int player_id = 0);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::OrderedRegistry<StoragePanel>::Link panel_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin

#pragma once
// The recipe column of a player's craft menu: the recipes of the chosen
// category, in their sort order; clicking one shows its card.

#include <vector>

#include "engine/scene/Registry.h"
#include "ui/UISlotPanel.h"

namespace engine {
class Text;
}

namespace Kestrin {

class GroupData;
class PlayerCharacter;
class PlayerUI;

class CraftSubPanel : public UISlotPanel {
  KESTRIN_REFLECT(CraftSubPanel)

 public:
  engine::Ref<engine::Text> title;
  engine::Ref<PlayerUI> parent_ui;
  engine::Ref<UISlot> prev_slot;
  GroupData* current_category = nullptr;

  template <class V>
  void Fields(V& v) {
    UISlotPanel::Fields(v);
    v("title", title);
  }

  void ShowCategory(GroupData* group);
  void RefreshCraftPanel();
  void ShowAnim(bool visible);
  void OnClick(UISlot* slot);
  void OnAccept(UISlot* slot);
  void OnCancel(UISlot* slot);
  void CancelSelection();
  GroupData* GetCurrentCategory() const { return current_category; }
  PlayerCharacter* GetPlayer() const;
  int GetPlayerID() const;

  void Show(bool instant = false) override;
  void Hide(bool instant = false) override;
  void RefreshPanel() override;

  static CraftSubPanel* Get(int player_id = 0);
  static const std::vector<CraftSubPanel*>& GetAll() { return engine::OrderedRegistry<CraftSubPanel>::All(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::OrderedRegistry<CraftSubPanel>::Link panel_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin

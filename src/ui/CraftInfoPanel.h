#pragma once
// The recipe card of a player's craft menu: the result, its description,
// one cost line per entry tinted by what the player lacks, and the craft
// button.

#include <vector>

#include "engine/scene/Registry.h"
#include "ui/ItemSlot.h"
#include "ui/UIPanel.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Kestrin {

class CraftData;
class PlayerCharacter;
class PlayerUI;

class CraftInfoPanel : public UIPanel {
  KESTRIN_REFLECT(CraftInfoPanel)

 public:
  static constexpr float kRefreshInterval = 0.5f;

  engine::Ref<ItemSlot> slot;  // the result
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> desc;
  engine::Ref<engine::Button> craft_btn;
  std::vector<engine::Ref<ItemSlot>> craft_slots;  // cost lines

  engine::Ref<PlayerUI> parent_ui;
  CraftData* data = nullptr;
  float update_timer = 0.f;

  template <class V>
  void Fields(V& v) {
    UIPanel::Fields(v);
    v("slot", slot);
    v("title", title);
    v("desc", desc);
    v("craft_btn", craft_btn);
    v("craft_slots", craft_slots);
  }

  void ShowData(CraftData* data);
  void RefreshPanel();
  void OnClickCraft();
  CraftData* GetData() const { return data; }
  PlayerUI* GetParentUI() const { return parent_ui.get(); }
  PlayerCharacter* GetPlayer() const;
  int GetPlayerID() const;

  void Hide(bool instant = false) override;

  static CraftInfoPanel* Get(int player_id = 0);
  static const std::vector<CraftInfoPanel*>& GetAll() { return engine::OrderedRegistry<CraftInfoPanel>::All(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::OrderedRegistry<CraftInfoPanel>::Link panel_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin

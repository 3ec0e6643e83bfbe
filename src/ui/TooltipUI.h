#pragma once
// The hover tooltip: the title, description and icon of the world object
// under a still pointer (set by its TooltipTarget), or of the item in the
// inventory slot under it. It follows the pointer and goes as soon as the
// pointer moves or leaves what it describes. One per scene.

#include <string>

#include "ui/UIPanel.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Sprite;
class Text;
}  // namespace engine

namespace Kestrin {

class CraftData;
class ItemSlot;
class Selectable;

class TooltipUI : public UIPanel {
  KESTRIN_REFLECT(TooltipUI)

 public:
  // The pointer must rest this long over a slot before its item shows.
  static constexpr float kStillPointer = 0.25f;
  // A pointer that moved more recently than this hides the tooltip.
  static constexpr float kMovedPointer = 0.1f;

  // Two layouts: with an icon (title, desc) and text only (title2, desc2).
  engine::Ref<engine::GameObject> icon_group;
  engine::Ref<engine::GameObject> text_only_group;
  engine::Ref<engine::Text> title, desc, title2, desc2;
  engine::Ref<engine::Image> icon;

  engine::RectTransform* rect = nullptr;  // its own, found at creation
  engine::Ref<Selectable> target;
  engine::Ref<ItemSlot> slot_target;  // the slot whose item it shows, when not a world object

  TooltipUI() { display_speed = 4.f; }

  template <class V>
  void Fields(V& v) {
    UIPanel::Fields(v);
    v("icon_group", icon_group);
    v("text_only_group", text_only_group);
    v("title", title);
    v("desc", desc);
    v("title2", title2);
    v("desc2", desc2);
    v("icon", icon);
  }

  void Set(Selectable* new_target, const CraftData* data);
  void Set(Selectable* new_target, const std::string& atitle, const std::string& adesc, engine::Sprite* aicon);
  // The item of an inventory slot (nothing for an empty one).
  void SetSlot(ItemSlot* slot);
  void Hide(bool instant = false) override;
  void RefreshTooltip();
  Selectable* GetTarget() const { return target.get(); }

  static TooltipUI* Get() { return instance_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowTexts(const std::string& atitle, const std::string& adesc, engine::Sprite* aicon);
  // The item slot with an item under a pointer at rest, or none.
  static ItemSlot* SlotUnderPointer();

  static inline TooltipUI* instance_ = nullptr;
};

}  // namespace Kestrin

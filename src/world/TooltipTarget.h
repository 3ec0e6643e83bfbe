#pragma once
// Feeds the hover tooltip with the title, text and icon of its object: its
// own texts, or the definition of the item, construction, plant or creature
// on the object.

#include <string>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class Sprite;
}

namespace Kestrin {

class CraftData;
class Craftable;
class Selectable;

enum class TooltipTargetType { Automatic = 0, Custom = 10 };
KESTRIN_ENUM_NAMES(TooltipTargetType, {"Automatic", 0}, {"Custom", 10})

class TooltipTarget : public engine::Component {
  KESTRIN_REFLECT(TooltipTarget)

 public:
  TooltipTargetType type = TooltipTargetType::Automatic;
  std::string title;
  engine::Sprite* icon = nullptr;
  std::string text;

  template <class V>
  void Fields(V& v) {
    v("tooltip_type", type);  // "type" names the component in content
    v("title", title);
    v("icon", icon);
    v("text", text);
  }

  // Found at creation.
  Selectable* select = nullptr;
  Craftable* craftable = nullptr;  // the object's item, construction, plant or creature

  // The tooltip, now showing `current`, should show this object instead: it
  // is hovered, not shown already, and the pointer has been still.
  bool CanShowTooltip(const Selectable* current) const;
  // The definition the tooltip shows; none for a Custom target or an object
  // without a definition, which show title, text and icon.
  const CraftData* GetTooltipData() const;

  void Awake() override;
  // Sets the hover tooltip, when there is one, once CanShowTooltip holds.
  void Update() override;
};

}  // namespace Kestrin

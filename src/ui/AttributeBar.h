#pragma once
// A vital attribute of the HUD's player on the ProgressBar of the same
// object: its maximum and its current value, to the nearest whole number.

#include "data/DataEnums.h"
#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class PlayerUI;
class ProgressBar;

class AttributeBar : public engine::Component {
  KESTRIN_REFLECT(AttributeBar)

 public:
  AttributeType attribute = AttributeType::Health;

  engine::Ref<PlayerUI> parent_ui;  // the nearest HUD above, found at creation
  ProgressBar* bar = nullptr;       // on the same object

  template <class V>
  void Fields(V& v) {
    v("attribute", attribute);
  }

  void Awake() override;
  void Update() override;
};

}  // namespace Kestrin

#pragma once
// Shows and hides a panel when player 0 presses a key. It sits on an object
// that stays active (the canvas), since a hidden panel switches its own
// object off.

#include <string>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class UIPanel;

class PanelKeyToggle : public engine::Component {
  KESTRIN_REFLECT(PanelKeyToggle)

 public:
  std::string key = "i";  // engine key name
  engine::Ref<UIPanel> panel;

  template <class V>
  void Fields(V& v) {
    v("key", key);
    v("panel", panel);
  }

  void Update() override;
};

}  // namespace Kestrin

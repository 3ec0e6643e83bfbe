#pragma once
// A gold display of the menu: the banked gold, read each time it shows
// and whenever the bank changes while it is shown.

#include <optional>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class Text;
}

class MyOnEnableGoldUI : public engine::Component {
  KESTRIN_REFLECT(MyOnEnableGoldUI)

 public:
  engine::Ref<engine::Text> goldUi;

  template <class V>
  void Fields(V& v) {
    v("goldUi", goldUi);
  }

  void OnEnable() override;
  void Update() override;

 private:
  void Refresh();
  std::optional<int> shown_;
};

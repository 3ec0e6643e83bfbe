#pragma once
// The bar over a damaged Destructible (on its hp_bar template): faces the
// camera, shows the share of hit points left, turns invisible when full and
// removes itself when its target dies.

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class CanvasGroup;
class Image;
}  // namespace engine

namespace Kestrin {

class Destructible;

class HPBar : public engine::Component {
  KESTRIN_REFLECT(HPBar)

 public:
  engine::Ref<engine::Image> fill;  // a filled image
  engine::Ref<Destructible> target;
  engine::Ref<engine::CanvasGroup> canvas_group;  // the first among its children, found at start

  template <class V>
  void Fields(V& v) {
    v("fill", fill);
  }

  void Start() override;
  void Update() override;
};

}  // namespace Kestrin

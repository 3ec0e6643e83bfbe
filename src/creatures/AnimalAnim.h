#pragma once
// Marks the animated model of an animal, the object whose Animator its
// behaviour drives; no data and no behaviour of its own.

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class AnimalAnim : public engine::Component {
  KESTRIN_REFLECT(AnimalAnim)

 public:
  template <class V>
  void Fields(V&) {}
};

}  // namespace Kestrin

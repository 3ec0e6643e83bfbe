#pragma once
// Marks an object as an animal (for scene scripts and searches); no data
// and no behaviour of its own.

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class Animal : public engine::Component {
  KESTRIN_REFLECT(Animal)

 public:
  template <class V>
  void Fields(V&) {}
};

}  // namespace Kestrin

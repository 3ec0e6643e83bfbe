#pragma once
// A marker content can put on world objects; it has no fields and no
// behaviour of its own.

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class WorldRegrowth : public engine::Component {
  KESTRIN_REFLECT(WorldRegrowth)

 public:
  template <class V>
  void Fields(V&) {}
};

}  // namespace Kestrin

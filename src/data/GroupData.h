#pragma once
// A tag shared by definitions and world objects. Groups are compared by
// identity (the same asset), never by group_id.

#include <string>

#include "engine/content/Asset.h"

namespace engine {
class Sprite;
}

namespace Kestrin {

class GroupData : public engine::Asset {
  KESTRIN_REFLECT(GroupData)

 public:
  std::string group_id;
  std::string title;
  engine::Sprite* icon = nullptr;

  template <class V>
  void Fields(V& v) {
    engine::Asset::Fields(v);
    v("group_id", group_id);
    v("title", title);
    v("icon", icon);
  }
};

}  // namespace Kestrin

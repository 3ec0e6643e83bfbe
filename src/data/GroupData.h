#pragma once
// A tag shared by definitions. Groups are compared by identity, never by id.

#include <string>

#include "engine/content/Asset.h"

namespace Kestrin {

class GroupData : public engine::Asset {
  KESTRIN_REFLECT(GroupData)

 public:
  std::string group_id;
  std::string title;

  template <class V>
  void Fields(V& v) {
    engine::Asset::Fields(v);
    v("group_id", group_id);
    v("title", title);
  }
};

}  // namespace Kestrin

#pragma once
// Sets an object's visibility at start from the save (hidden or shown by
// play), or from its authored default when the save has nothing for it.

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class UniqueID;

class HideShowObject : public engine::Component {
  KESTRIN_REFLECT(HideShowObject)

 public:
  bool visible_at_start = true;

  template <class V>
  void Fields(V& v) {
    v("visible_at_start", visible_at_start);
  }

  void Show();
  void Hide();
  bool HasUID() const;

  void Awake() override;
  void Start() override;

 private:
  UniqueID* unique_id = nullptr;  // on the same object
};

}  // namespace Kestrin

#pragma once
// The main menu's badge: shown while some mission is completed and its
// reward not yet claimed.

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

class MyOnEnableMainMenu : public engine::Component {
  KESTRIN_REFLECT(MyOnEnableMainMenu)

 public:
  engine::Ref<engine::GameObject> newImage;
  int missionsNumber = 8;

  template <class V>
  void Fields(V& v) {
    v("newImage", newImage);
    v("missionsNumber", missionsNumber);
  }

  void OnEnable() override;
};

#pragma once
// One sound volume in the settings: it shows the volume of its channel
// ("master", "music" or "sfx") as a percentage, and as a menu button the
// pad's or the keyboard's left and right turn it down and up while it is
// the selected one.

#include <string>

#include "ui/MenuButton.h"

namespace engine {
class Text;
}

namespace Kestrin {

class VolumeSetting : public MenuButton {
  KESTRIN_REFLECT(VolumeSetting)

 public:
  std::string channel = "master";
  std::string label = "Volume";
  engine::Ref<engine::Text> value_text;

  template <class V>
  void Fields(V& v) {
    MenuButton::Fields(v);
    v("channel", channel);
    v("label", label);
    v("value_text", value_text);
  }

  void Update() override;
};

}  // namespace Kestrin

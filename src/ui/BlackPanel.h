#pragma once
// The full-screen black fade over scene changes and menus, with an optional
// line of text. One per scene, reachable through Get(); the game loop and
// the world generator fade it.

#include <string>

#include "ui/UIPanel.h"

namespace engine {
class Text;
}

namespace Kestrin {

class BlackPanel : public UIPanel {
  KESTRIN_REFLECT(BlackPanel)

 public:
  engine::Ref<engine::Text> text;  // optional

  template <class V>
  void Fields(V& v) {
    UIPanel::Fields(v);
    v("text", text);
  }

  static BlackPanel* Get() { return instance_; }

  void ShowText(const std::string& text, bool instant = false);
  // Also clears the text.
  void Hide(bool instant = false) override;

  void Awake() override;
  void OnDestroy() override;

 private:
  void SetText(const std::string& value);

  static inline BlackPanel* instance_ = nullptr;
};

}  // namespace Kestrin

#pragma once
// A line of text the HUD shows to its player for a few seconds ("Nothing to
// build yet: ..."), fading in and out. One per HUD, found by player id.

#include <string>

#include "engine/scene/Registry.h"
#include "ui/UIPanel.h"

namespace engine {
class Text;
}

namespace Kestrin {

class HudMessage : public UIPanel {
  KESTRIN_REFLECT(HudMessage)

 public:
  engine::Ref<engine::Text> text;
  float show_time = 3.f;  // seconds a message stays

  template <class V>
  void Fields(V& v) {
    UIPanel::Fields(v);
    v("text", text);
    v("show_time", show_time);
  }

  void ShowMessage(const std::string& message);
  const std::string& GetMessage() const { return message_; }
  int GetPlayerID() const;

  // The message line of that player's HUD, or none.
  static HudMessage* Get(int player_id = 0);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Registry<HudMessage>::Link link_;
  std::string message_;
  float timer_ = 0.f;
};

}  // namespace Kestrin

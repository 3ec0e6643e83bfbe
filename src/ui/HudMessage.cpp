/*
 * Shows one timed line of text on a player's HUD. ShowMessage stores the text, starts the
 * countdown and shows the panel; Update runs the countdown and hides it again.
 */
#include "ui/HudMessage.h"

#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/PlayerUI.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(HudMessage)

void HudMessage::Awake() {
  UIPanel::Awake();
  link_.Join(this);
}

void HudMessage::OnDestroy() { link_.Leave(); }

int HudMessage::GetPlayerID() const {
  const PlayerUI* hud = GetComponentInParent<PlayerUI>();
  return hud ? hud->player_id : 0;
}

HudMessage* HudMessage::Get(int player_id) {
  return engine::Registry<HudMessage>::Find([player_id](const HudMessage* m) { return m->GetPlayerID() == player_id; });
}

void HudMessage::ShowMessage(const std::string& message) {
  message_ = message;
  if (engine::Text* t = text.get()) t->text = message;
  // A new message replaces the old one and gets the full time: with 1 second left of 3, the timer
  // goes back to 3.
  timer_ = show_time;
  Show();
}

void HudMessage::Update() {
  UIPanel::Update();
  if (!visible) return;
  // Real time: a message read while the game is paused still goes.
  timer_ -= engine::Time::unscaled_delta_time;
  if (timer_ <= 0.f) Hide();
}

}  // namespace Kestrin

/*
 * Reads and changes gold through the HUD when it has a player, and through the stored bank
 * otherwise.
 */
#include "shell/MyGold.h"

#include "engine/platform/StoredSettings.h"
#include "ui/PlayerUI.h"

namespace {
Kestrin::PlayerUI* HudWithPlayer() {
  Kestrin::PlayerUI* hud = Kestrin::PlayerUI::GetFirst();
  return hud && hud->GetPlayer() ? hud : nullptr;
}
}  // namespace

int MyGold::Return() {
  if (const Kestrin::PlayerUI* hud = HudWithPlayer()) return hud->ReturnGold();
  return engine::StoredSettings::GetInt(kBankKey, 0);
}

void MyGold::Deduct(int amount) {
  if (Kestrin::PlayerUI* hud = HudWithPlayer()) {
    hud->DeducteGold(amount);
    return;
  }
  // With 120 banked, an amount of -50 stores 170.
  engine::StoredSettings::SetInt(kBankKey, engine::StoredSettings::GetInt(kBankKey, 0) - amount);
}

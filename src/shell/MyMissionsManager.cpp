/*
 * Shows one mission and pays its reward, with StoredSettings as the lasting record. Refresh copies
 * the two stored flags into the fields and sets the button each time the component is enabled;
 * ClaimReward reads the stored flags again, pays through MyGold and then records the claim.
 */
#include "shell/MyMissionsManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/content/Serialize.h"
#include "engine/platform/StoredSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "render/TheAudio.h"
#include "shell/MyGold.h"

using engine::StoredSettings;

KESTRIN_REFLECT_IMPL(MyMissionsManager)

namespace {
constexpr const char* kClaimedLabel = "Claimed";
}

void MyMissionsManager::OnEnable() { Refresh(); }

void MyMissionsManager::Refresh() {
  if (engine::Text* t = textMission.get()) t->text = missionText;
  if (engine::Text* t = rewardText.get()) t->text = std::to_string(rewardAmonut);
  // claimed takes the completed flag, and isClaimed the one for a reward already paid.
  claimed = StoredSettings::GetInt(CompletedKey(ID));
  isClaimed = StoredSettings::GetInt(ClaimedKey(ID));
  engine::Button* button = claimedBtn.get();
  if (button) button->interactable = claimed > 0;
  if (isClaimed > 0) {
    if (button) button->interactable = false;
    if (engine::Text* t = claimedText.get()) t->text = kClaimedLabel;
  }
}

bool MyMissionsManager::ClaimReward() {
  // The button is off for these; a second call must not pay twice either.
  if (StoredSettings::GetInt(CompletedKey(ID)) <= 0 || StoredSettings::GetInt(ClaimedKey(ID)) > 0) return false;
  // Deduct subtracts, so the sign is turned: a reward of 50 is passed as -50 and adds 50.
  MyGold::Deduct(-rewardAmonut);
  if (engine::Button* button = claimedBtn.get()) button->interactable = false;
  if (engine::Text* t = claimedText.get()) t->text = kClaimedLabel;
  StoredSettings::SetInt(ClaimedKey(ID), 1);
  isClaimed = 1;
  if (Kestrin::TheAudio* audio = Kestrin::TheAudio::Get(); audio && sfxClaim) audio->PlaySFX("UI", sfxClaim, 0.8f);
  return true;
}

/*
 * Lets the player browse, buy and select characters, and keeps the player's model in step with the
 * selection. Browsing changes only currentChcracter; SelectCharaceter writes the choice to the
 * stored settings, where the component on the model picks it up in Update. Ownership is stored
 * too, one key per character, so both uses share their state through the settings and not through
 * each other.
 */
#include "shell/MyChcracterManager.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/content/Serialize.h"
#include "engine/platform/StoredSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "render/TheAudio.h"
#include "shell/MyAdsSettings.h"
#include "shell/MyGold.h"

using engine::StoredSettings;

KESTRIN_REFLECT_IMPL(MyChcracterManager)

namespace {
// One key per character: index 3 gives "CharacterOwned3".
std::string OwnedKey(int index) { return std::string(MyChcracterManager::kOwnedKey) + std::to_string(index); }

void SetShown(const engine::Ref<engine::GameObject>& obj, bool shown) {
  if (engine::GameObject* o = obj.get()) o->SetActive(shown);
}
}  // namespace

bool MyChcracterManager::IsOwned(int index) { return StoredSettings::GetInt(OwnedKey(index)) != 0; }

int MyChcracterManager::GetPrice(int index) const {
  // An index outside the price list costs 0.
  return index >= 0 && index < static_cast<int>(prices.size()) ? prices[static_cast<size_t>(index)] : 0;
}

void MyChcracterManager::Awake() {
  currentChcracter = StoredSettings::GetInt(kCurrentKey);
  // A stored index can lie beyond a shorter roster; the first character then stands in, and the
  // stored value is left as it is.
  if (currentChcracter < 0 || currentChcracter >= Count()) currentChcracter = 0;
  // The first character is owned from the start, so there is always one that can be selected.
  StoredSettings::SetInt(OwnedKey(0), 1);
  ShowCharacter(currentChcracter);
}

void MyChcracterManager::Start() {
  ShowGold(StoredSettings::GetInt(MyGold::kBankKey, 0));
  RefreshButtons();
}

void MyChcracterManager::Update() {
  if (IsMenu()) {
    if (engine::GameObject* mark = selectedMark.get())
      mark->SetActive(StoredSettings::GetInt(kCurrentKey) == currentChcracter);
    return;
  }
  // On the player's model: a selection made in the menu shows at once.
  int selected = StoredSettings::GetInt(kCurrentKey);
  if (selected < 0 || selected >= Count()) selected = 0;
  if (selected != currentChcracter) ShowCharacter(selected);
}

void MyChcracterManager::ShowCharacter(int index) {
  currentChcracter = index;
  // Count() is the shorter of the two lists, so both can be indexed; surplus heads or bodies are
  // not touched.
  for (int i = 0; i < Count(); ++i) {
    SetShown(heads[static_cast<size_t>(i)], i == index);
    SetShown(bodies[static_cast<size_t>(i)], i == index);
  }
}

void MyChcracterManager::NextChcrater() {
  if (Count() == 0) return;
  ShowCharacter((currentChcracter + 1) % Count());
  RefreshButtons();
}

void MyChcracterManager::PreviousCharacter() {
  if (Count() == 0) return;
  // Adding Count() keeps the remainder from going negative: from 0 in a roster of 5, (0 - 1 + 5) %
  // 5 gives 4.
  ShowCharacter((currentChcracter - 1 + Count()) % Count());
  RefreshButtons();
}

void MyChcracterManager::RefreshButtons() {
  if (!IsMenu()) return;
  const bool owned = IsOwned(currentChcracter);
  SetShown(buyBtn, !owned);
  SetShown(selectBtn, owned);
  if (!owned)
    if (engine::Text* t = buyText.get()) t->text = "Buy  x" + std::to_string(GetPrice(currentChcracter));
}

void MyChcracterManager::SelectCharaceter() {
  // Only a character the player owns can be worn.
  if (!IsOwned(currentChcracter)) return;
  StoredSettings::SetInt(kCurrentKey, currentChcracter);
  Play(clickBtn);
}

bool MyChcracterManager::BuyCharacter() {
  const int gold = MyGold::Return();
  currentPrice = gold;
  const int price = GetPrice(currentChcracter);
  // Refuses a character already owned, so it is not paid for twice.
  if (gold < price || IsOwned(currentChcracter)) return false;
  StoredSettings::SetInt(OwnedKey(currentChcracter), 1);
  SetShown(buyBtn, false);
  SetShown(selectBtn, true);
  MyGold::Deduct(price);
  // Worked out from the gold read at the top: 120 with a price of 100 shows 20.
  ShowGold(gold - price);
  Play(sfxPurchased);
  return true;
}

void MyChcracterManager::DoRewardVideo() {
  MyAdsSettings* ads = MyAdsSettings::Instance();
  if (!ads) return;
  // The video may end after this roster is gone (the scene changed): then nobody is paid.
  engine::Ref<MyChcracterManager> self(this);
  ads->ShowRewardedVideo([self](bool completed) {
    if (MyChcracterManager* roster = self.get()) roster->OnRewardVideoDone(completed);
  });
}

void MyChcracterManager::OnRewardVideoDone(bool completed) {
  if (!completed) return;
  const int gold = MyGold::Return();
  // A negative deduction adds gold: with the default 20, Deduct(-20) pays out the reward.
  MyGold::Deduct(-rewardVideoAmount);
  ShowGold(gold + rewardVideoAmount);
  Play(sfxPurchased);
}

void MyChcracterManager::ShowGold(int gold) {
  if (engine::Text* t = goldText.get()) t->text = std::to_string(gold);
}

void MyChcracterManager::Play(engine::AudioClip* clip) {
  if (Kestrin::TheAudio* audio = Kestrin::TheAudio::Get(); audio && clip) audio->PlaySFX("UI", clip, 0.8f);
}

/*
 * Keeps a stock count that rises by one whenever enough game hours have passed, up to a cap, and
 * falls when a player takes an item. Start loads the saved count, Update raises it and matches the
 * visible models to it, and OnUse starts a timed action whose end removes one item, hands over a
 * random yield and plays the sound. Growth and removal both end in Save, so the stored count
 * follows the live one.
 */
#include "world/ItemProvider.h"

#include <algorithm>

#include "core/PlayerData.h"
#include "core/UniqueID.h"
#include "data/ItemData.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Serialize.h"
#include "engine/core/Random.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAnim.h"
#include "player/PlayerCharacterInventory.h"
#include "world/Selectable.h"
#include "world/WorldTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ItemProvider)

namespace {
constexpr float kTakeDuration = 0.5f;  // seconds the player spends taking one
}

void ItemProvider::Awake() { unique_id = GetComponent<UniqueID>(); }

void ItemProvider::Start() {
  const PlayerData* pdata = PlayerData::Get();
  const std::string key = GetAmountUID();
  if (pdata && !key.empty() && pdata->HasCustomInt(key)) nb_item = pdata->GetCustomInt(key);
  if (auto_take)
    if (Selectable* select = GetComponent<Selectable>())
      select->onUse.Subscribe(this, [this](PlayerCharacter* player) { OnUse(player); });
}

void ItemProvider::Update() {
  if (WorldTools::IsGamePaused()) return;
  item_progress += WorldTools::GameHoursThisFrame();
  // At most one item grows per frame and the surplus is dropped: with 2 hours per item, 1.9 plus
  // 0.3 gives 2.2, adds one and restarts from 0. The timer keeps running while the stock is full.
  if (item_progress > item_spawn_time) {
    nb_item = std::min(nb_item + 1, item_max);
    item_progress = 0.f;
    Save();
  }
  // With 2 in stock and 3 models, indexes 0 and 1 are shown and 2 is hidden.
  for (size_t i = 0; i < item_models.size(); ++i) {
    engine::GameObject* model = item_models[i].get();
    const bool shown = static_cast<int>(i) < nb_item;
    if (model && model->active_self() != shown) model->SetActive(shown);
  }
}

void ItemProvider::RemoveItem() {
  if (nb_item <= 0) return;
  nb_item -= 1;
  Save();
}

void ItemProvider::GainItem(PlayerCharacter* player, int quantity) {
  if (items.empty()) return;
  ItemData* item = items[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(items.size())))];
  PlayerCharacterInventory* inventory = player ? player->Inventory() : nullptr;
  if (item && inventory) inventory->GainItem(item, quantity);
}

void ItemProvider::PlayTakeSound() { WorldTools::PlaySFX("item", take_sound, 0.8f); }

void ItemProvider::OnUse(PlayerCharacter* player) {
  if (nb_item <= 0 || !player) return;
  player->TriggerAnim(PlayerCharacterAnim::NameOf(player, &PlayerCharacterAnim::take_anim), transform()->position());
  // The action ends later, when either object may be gone, so the callback holds Refs and checks
  // them instead of keeping raw pointers.
  engine::Ref<ItemProvider> self(this);
  engine::Ref<PlayerCharacter> taker(player);
  player->TriggerAction(kTakeDuration, [self, taker] {
    ItemProvider* provider = self.get();
    if (!provider) return;
    provider->RemoveItem();
    provider->GainItem(taker.get(), 1);
    provider->PlayTakeSound();
  });
}

std::string ItemProvider::GetAmountUID() const {
  return unique_id && !unique_id->unique_id.empty() ? unique_id->unique_id + "_amount" : std::string();
}

void ItemProvider::Save() {
  if (PlayerData* pdata = PlayerData::Get()) pdata->SetCustomInt(GetAmountUID(), nb_item);
}

}  // namespace Kestrin

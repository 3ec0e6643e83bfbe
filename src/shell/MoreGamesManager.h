#pragma once
// Fetches the remote settings when it is created, applies the ad pacing
// they carry, and fills the cross-promotion panel from the list they hold:
// each entry's icon is downloaded in turn (one at a time), kept in the data
// folder as " Icon<index>.jpg" (PNG bytes), and the entry is created from
// the kept file. The entries also become the house ads' cards.
//
// Everything from the document is treated as hostile: the list is parsed
// without exceptions and nesting limits, at most max_entries are used,
// icons are capped in bytes and pixels and only fetched over http or https,
// and the cache file is named by the entry's index alone.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/platform/Ads.h"
#include "engine/platform/BackgroundWorker.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "core/SceneNeeds.h"
#include "shell/GameData.h"

namespace engine {
class Button;
class Sprite;
class Template;
class Texture;
struct RemoteSettingsResult;
}  // namespace engine

class GameEntry;

class MoreGamesManager : public engine::Component, public Kestrin::SceneNeeds {
  KESTRIN_REFLECT(MoreGamesManager)

 public:
  bool isPassedReview = false;
  bool isShowMoreGames = false;
  float adsFrequency = 90.f;
  std::string JsonText;
  std::vector<GameData> gamedatas;
  engine::Template* GameEntryTemplate = nullptr;
  engine::Ref<engine::GameObject> GameEntryParent;
  engine::Ref<engine::GameObject> allMoreGames;  // the panel
  engine::Ref<engine::Button> close_button;      // lets the player put the panel away
  static inline bool isinitialized = false;      // an entry was created this run

  // What a list may bring.
  int max_entries = 50;
  int icon_max_kb = 1024;
  int icon_max_size = 512;  // pixels on a side
  float icon_timeout = 10.f;
  engine::Vec2 entry_step{0.f, -84.f};  // from one entry to the next in the panel

  template <class V>
  void Fields(V& v) {
    v("isPassedReview", isPassedReview);
    v("isShowMoreGames", isShowMoreGames);
    v("adsFrequency", adsFrequency);
    v("JsonText", JsonText);
    v("GameEntryTemplate", GameEntryTemplate);
    v("GameEntryParent", GameEntryParent);
    v("allMoreGames", allMoreGames);
    v("close_button", close_button);
    v("max_entries", max_entries);
    v("icon_max_kb", icon_max_kb);
    v("icon_max_size", icon_max_size);
    v("icon_timeout", icon_timeout);
    v("entry_step", entry_step);
  }

  void Awake() override;
  void OnDestroy() override;
  // The entry template, the panel and its parent, and an event system for clicks.
  void CheckSceneNeeds(std::vector<std::string>& missing) const override;

  void ApplyConfig(const engine::RemoteSettingsResult& response);
  void UpdateUIStatue();
  // The list routine: every entry's icon, one download at a time.
  engine::Routine LoadFormJson(std::string json);
  // Encodes the icon as PNG and writes the cache file on the worker thread;
  // the task gives "" when written, else the reason.
  engine::Task<std::string> SaveIconTexture(const engine::Texture& texture, int index) const;
  // The cached icon, or none.
  std::shared_ptr<engine::Sprite> LoadSprite(int index) const;
  void initGameUI(int index);

  // "<data folder>/ Icon<index>.jpg".
  static std::filesystem::path IconCachePath(int index);

  const std::vector<engine::Ref<GameEntry>>& entries() const { return entries_; }
  bool IsLoading() const;

 private:
  void ClearEntries();

  std::vector<engine::Ref<GameEntry>> entries_;
  std::vector<engine::HouseAd> house_ads_;
  engine::RoutineHandle list_routine_ = 0;
  engine::EventToken config_token_ = 0;
  uint64_t subscribed_to_ = 0;  // the remote settings client's id
};

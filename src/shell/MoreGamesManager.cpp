/*
 * Turns each completed fetch of the remote settings into a fresh cross-promotion panel.
 * ApplyConfig stops the running list routine, drops the old entries and starts LoadFormJson, which
 * takes the items in order: download, decode on the worker, write the cache file, then initGameUI,
 * which reads that file back through LoadSprite. gamedatas holds the parsed list, while entries_
 * and house_ads_ grow together and hold just the items that got an entry, so their positions can
 * differ from the list index.
 */
#include "shell/MoreGamesManager.h"

#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "engine/platform/Http.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/RemoteSettings.h"
#include "engine/platform/StoredSettings.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "shell/GameEntry.h"
#include "shell/JsonHelper.h"
#include "shell/MyAdsSettings.h"

KESTRIN_REFLECT_IMPL(MoreGamesManager)

namespace {
// Carries the pixels and the failure reason back from the worker in a single value.
struct DecodedIcon {
  engine::PixelImage image;
  std::string error;  // empty when decoded
};

// Clamping keeps the opposite edge from bleeding in when the icon is filtered at its border.
std::shared_ptr<engine::Texture> IconTexture(engine::PixelImage image, int index) {
  std::shared_ptr<engine::Texture> texture = engine::Texture::FromImage(std::move(image), "more_games_icon_" + std::to_string(index));
  texture->mipmaps = false;
  texture->wrap_mode = engine::WrapMode::Clamp;
  return texture;
}
}  // namespace

std::filesystem::path MoreGamesManager::IconCachePath(int index) {
  // Named by the index only: nothing from the document reaches the file name.
  return std::filesystem::path(engine::DataFolder().string() + "/ Icon" + std::to_string(index) + ".jpg");
}

void MoreGamesManager::Awake() {
  engine::RemoteSettings& remote = engine::PlatformServices::Remote();
  subscribed_to_ = remote.id();
  config_token_ = remote.onFetchCompleted.Subscribe(
      this, [this](const engine::RemoteSettingsResult& response) { ApplyConfig(response); });
  // Subscribed first, so a fetch that completes at once still reaches ApplyConfig.
  remote.Fetch();
  if (engine::Button* button = close_button.get())
    button->onClick.Subscribe(this, [this] {
      if (engine::GameObject* panel = allMoreGames.get()) panel->SetActive(false);
    });
}

void MoreGamesManager::OnDestroy() {
  engine::RemoteSettings& remote = engine::PlatformServices::Remote();
  // A token means something only to the client that issued it. If another client has taken its
  // place since Awake, the same number could belong to someone else's subscription, so the ids are
  // compared first.
  if (remote.id() == subscribed_to_) remote.onFetchCompleted.Unsubscribe(config_token_);
}

void MoreGamesManager::CheckSceneNeeds(std::vector<std::string>& missing) const {
  if (!GameEntryTemplate) missing.push_back("a GameEntryTemplate");
  if (!allMoreGames) missing.push_back("its allMoreGames panel");
  if (!GameEntryParent) missing.push_back("a GameEntryParent");
  if (!scene() || !scene()->FindObjectOfType<engine::EventSystem>(true)) missing.push_back("an EventSystem");
}

// The handle stays non-zero after the routine has run to its end, so the scene's routines are
// asked as well.
bool MoreGamesManager::IsLoading() const {
  return list_routine_ != 0 && scene() && scene()->routines().IsRunning(list_routine_);
}

// The values are read from the client rather than from the argument, each with a default to fall
// back on.
void MoreGamesManager::ApplyConfig(const engine::RemoteSettingsResult&) {
  const engine::RemoteSettings& remote = engine::PlatformServices::Remote();
  isPassedReview = remote.GetBool("isPassedReview", false);
  isShowMoreGames = remote.GetBool("IsShowMoreGames", false);
  adsFrequency = remote.GetFloat("adsFrequency", 90.f);
  JsonText = remote.GetString("JsonText", "");
  // A later fetch replaces what an earlier one put up.
  if (list_routine_) StopRoutine(list_routine_);
  list_routine_ = 0;
  // Must come after the stop: the routine indexes gamedatas between its waits and would otherwise
  // resume on an emptied list.
  ClearEntries();
  if (isShowMoreGames) list_routine_ = StartRoutine(LoadFormJson(JsonText));
  UpdateUIStatue();
}

void MoreGamesManager::UpdateUIStatue() {
  // A latch: PASSED goes from 0 to 1 here and is not set back when a later fetch says false.
  if (engine::StoredSettings::GetInt("PASSED") == 0 && isPassedReview) engine::StoredSettings::SetInt("PASSED", 1);
  // The interval is kept 5 seconds under the fetched value: the default 90 gives 85. It reaches
  // just the instance that exists at this moment.
  if (MyAdsSettings* ads = MyAdsSettings::Instance()) ads->AdsIntervalTime = adsFrequency - 5.f;
  // The ad timer follows too: MyGameManager::timeToShowAds = adsFrequency, once MyGameManager exists.
  if (!isShowMoreGames)
    if (engine::GameObject* panel = allMoreGames.get()) panel->SetActive(false);
}

// Takes the text by value, because the coroutine outlives the call and JsonText may be replaced
// while it waits.
engine::Routine MoreGamesManager::LoadFormJson(std::string json) {
  if (json.empty()) {
    engine::Log::Error("External file url is null or empty");
    co_return;
  }
  std::string error;
  // A false result does not mean an empty list: items with a member of the wrong type are kept, so
  // the routine logs the problem and goes on with what was read.
  if (!JsonHelper::FromJson(json, gamedatas, error))
    engine::Log::Warning("Cross-promotion list: " + engine::ForLog(error));
  // A negative max_entries means no limit; 0 keeps nothing.
  if (max_entries >= 0 && gamedatas.size() > static_cast<size_t>(max_entries)) {
    engine::Log::Warning("Cross-promotion list: keeping the first " + std::to_string(max_entries) + " of " +
                         std::to_string(gamedatas.size()) + " entries");
    gamedatas.resize(static_cast<size_t>(max_entries));
  }
  engine::HttpOptions options;
  options.timeout_seconds = icon_timeout;
  // At least 1 KB even when the field is zero or negative; the default 1024 gives 1,048,576 bytes.
  options.max_bytes = static_cast<size_t>(std::max(1, icon_max_kb)) * 1024;
  // Copied to a local so that the worker's lambda captures a plain number and never touches this
  // component from the other thread.
  const int max_side = icon_max_size;
  for (size_t i = 0; i < gamedatas.size(); ++i) {
    const int index = static_cast<int>(i);
    // One download at a time: the next waits for this one.
    engine::HttpRequest request = engine::PlatformServices::Http().Get(gamedatas[i].GameIconUrl, options);
    co_await request.Wait();
    const engine::HttpResponse& response = request.response();
    // A failed icon skips its item but not its number: if item 1 fails, item 2 still uses index 2
    // for its cache file and object name.
    if (!response.ok()) {
      engine::Log::Error("Could not download image " + engine::ForLog(response.error_text));
      continue;
    }
    // Decoded off the main thread; too many pixels are refused before decoding.
    engine::Task<DecodedIcon> decoded = engine::PlatformServices::Worker().Run<DecodedIcon>(
        [bytes = response.body, max_side] {
          DecodedIcon icon;
          engine::DecodeImage(bytes, icon.image, &icon.error, max_side);
          return icon;
        });
    co_await decoded.Wait();
    // A task can end its wait without being done, and then has no result to read; the error text
    // is looked at only after done().
    if (!decoded.done() || !decoded.result().error.empty()) {
      if (decoded.done())
        engine::Log::Warning("Icon " + std::to_string(index) + " of the cross-promotion list: " +
                             decoded.result().error);
      engine::Log::Error("Texture is null");
      continue;
    }
    std::shared_ptr<engine::Texture> texture = IconTexture(decoded.result().image, index);
    engine::Task<std::string> saved = SaveIconTexture(*texture, index);
    co_await saved.Wait();
    // Kept means that the task finished and returned an empty reason.
    const bool kept = saved.done() && saved.result().empty();
    if (!kept) {
      engine::Log::Warning("Could not keep icon " + std::to_string(index) + ": " +
                           (saved.done() ? saved.result() : std::string("stopped")));
      // An older run's icon under this index would show the wrong game.
      engine::files::Remove(IconCachePath(index));
    }
    // Taken before initGameUI, which may return without adding anything; without the comparison,
    // back() could name the previous item's entry or read an empty vector.
    const size_t before = entries_.size();
    initGameUI(index);
    // With no cache file, LoadSprite found nothing, so the entry and its house ad get the texture
    // still in memory. The ads provider is then given the list again, since initGameUI passed it a
    // card without an icon.
    if (!kept && entries_.size() > before) {
      std::shared_ptr<engine::Sprite> icon = engine::Sprite::FromTexture(texture);
      if (GameEntry* entry = entries_.back().get()) entry->SetIcon(icon);
      house_ads_.back().icon = icon;
      engine::PlatformServices::Ads().SetHouseAds(house_ads_);
    }
    isinitialized = true;
  }
}

engine::Task<std::string> MoreGamesManager::SaveIconTexture(const engine::Texture& texture, int index) const {
  // The pixels and the path are captured by value, so the job does not depend on the texture or
  // this component staying alive.
  return engine::PlatformServices::Worker().Run<std::string>(
      [image = texture.image(), file = IconCachePath(index)] {
        std::string png, error;
        if (!engine::EncodePng(image, png, &error) || !engine::files::WriteFileAtomic(file, png, &error)) return error;
        return std::string();
      });
}

std::shared_ptr<engine::Sprite> MoreGamesManager::LoadSprite(int index) const {
  const std::filesystem::path file = IconCachePath(index);
  if (!engine::files::Exists(file)) return nullptr;
  std::string bytes, error;
  engine::PixelImage image;
  std::error_code ec;
  // The cache holds what this class wrote; anything far larger is not an icon.
  if (std::filesystem::file_size(file, ec) > static_cast<uintmax_t>(std::max(1, icon_max_kb)) * 4096 || ec) {
    engine::Log::Warning("Icon cache " + file.filename().string() + " is too large to be an icon");
    return nullptr;
  }
  if (!engine::files::ReadFile(file, bytes, &error) || !engine::DecodeImage(bytes, image, &error, icon_max_size)) {
    engine::Log::Warning("Icon cache " + file.filename().string() + ": " + error);
    return nullptr;
  }
  return engine::Sprite::FromTexture(IconTexture(std::move(image), index));
}

void MoreGamesManager::initGameUI(int index) {
  // Once this check has passed, gamedatas is not empty, so the size() - 1 further down cannot wrap
  // around.
  if (index < 0 || static_cast<size_t>(index) >= gamedatas.size() || !GameEntryTemplate || !scene()) return;
  const GameData& data = gamedatas[static_cast<size_t>(index)];
  engine::GameObject* obj = GameEntryTemplate->Instantiate(*scene(), GameEntryParent.get());
  if (!obj) return;
  obj->name = "GameEntry" + std::to_string(index);
  GameEntry* entry = obj->GetComponent<GameEntry>();
  if (!entry) {
    engine::Log::Warning("The cross-promotion entry template has no GameEntry");
    scene()->Destroy(obj);
    return;
  }
  // A column (or row) of entries in creation order.
  if (auto* rect = obj->GetComponent<engine::RectTransform>())
    rect->anchored_position += entry_step * static_cast<float>(entries_.size());
  // The list index names the entry, but its place comes from entries_.size(), so skipped items
  // leave no gap: with the default step the third entry created sits 168 below the first.
  entry->index = index;
  std::shared_ptr<engine::Sprite> icon = LoadSprite(index);
  entry->SetIcon(icon);
  entry->GameUrl = data.GameUrl;
  entry->SetTitle(data.GameName);
  entries_.push_back(entry);

  house_ads_.push_back({data.GameName, data.GameUrl, icon});
  engine::PlatformServices::Ads().SetHouseAds(house_ads_);

  // The panel opens with the list's last index, for example 49 in a list of 50, and not with the
  // entries before it.
  if (static_cast<size_t>(index) == gamedatas.size() - 1 && isShowMoreGames)
    if (engine::GameObject* panel = allMoreGames.get()) panel->SetActive(true);
}

void MoreGamesManager::ClearEntries() {
  // An entry may already have been destroyed with its scene; its reference then gives null and is
  // passed over.
  for (auto& entry : entries_)
    if (GameEntry* e = entry.get()) engine::Destroy(e->gameObject());
  entries_.clear();
  gamedatas.clear();
  if (!house_ads_.empty()) {
    house_ads_.clear();
    engine::PlatformServices::Ads().SetHouseAds({});
  }
}

/*
 * Picks the next house ad, builds its card in the current scene and reports back when the card
 * ends. Both Show methods go through Open, which checks CanShow, instantiates the template and
 * starts the view with a callback. When Open returns null that callback has not run, so the Show
 * method answers the caller itself; each request thus gets an answer unless its card is dismissed
 * or goes with its scene.
 */
#include "engine/platform/HouseAdsProvider.h"

#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/platform/HouseAdView.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"

namespace engine {

HouseAdsProvider::HouseAdsProvider(HouseAdsSettings settings) : settings_(std::move(settings)) {}

HouseAdsProvider::~HouseAdsProvider() {
  // Dismiss drops the card's callback, which for a rewarded card captures this provider.
  if (HouseAdView* view = showing_.get()) view->Dismiss();
}

void HouseAdsProvider::Initialize() { ++stats_.initialize_calls; }

bool HouseAdsProvider::CanShow() const {
  if (ads_.empty() || showing_ || !SceneManager::GetCurrentScene()) return false;
  if (AssetDatabase::Main().Find<Template>(settings_.card_template)) return true;
  // Availability may be asked often, so the missing template is logged once per provider.
  if (!said_missing_template_) {
    said_missing_template_ = true;
    Log::Warning("House ads: there is no card template named \"" + settings_.card_template + "\"");
  }
  return false;
}

bool HouseAdsProvider::IsInterstitialAvailable() const { return CanShow(); }
bool HouseAdsProvider::IsRewardedVideoAvailable() const { return CanShow(); }

void HouseAdsProvider::SetHouseAds(std::vector<HouseAd> ads) {
  ads_ = std::move(ads);
  // The turns restart with the new list. A card already up is unaffected, because Begin took its
  // own copy of the ad.
  next_ = 0;
}

HouseAdView* HouseAdsProvider::Open(bool rewarded, std::function<void(bool)> finished) {
  if (!CanShow()) return nullptr;
  Scene* scene = SceneManager::GetCurrentScene();
  GameObject* root = AssetDatabase::Main().Find<Template>(settings_.card_template)->Instantiate(*scene);
  HouseAdView* view = root ? root->GetComponent<HouseAdView>() : nullptr;
  if (!view) {
    Log::Warning("House ads: the card template \"" + settings_.card_template + "\" has no HouseAdView");
    if (root) scene->Destroy(root);
    return nullptr;
  }
  // The card's buttons need the pointer routed even in a scene without UI.
  if (!EventSystem::current()) root->AddComponent<EventSystem>();
  // With three entries and next_ at 2, the third is shown and next_ wraps to 0. CanShow has ruled
  // out an empty list, so the modulo never divides by zero.
  const HouseAd& ad = ads_[next_ % ads_.size()];
  next_ = (next_ + 1) % ads_.size();
  view->Begin(ad, rewarded, rewarded ? settings_.rewarded_seconds : settings_.interstitial_seconds,
              std::move(finished));
  showing_ = view;
  return view;
}

void HouseAdsProvider::ShowInterstitial(std::function<void()> closed) {
  // closed is copied into the lambda, not moved, because the failure branch below still needs it.
  if (!Open(false, [closed](bool) {
        if (closed) closed();
      })) {
    if (closed) closed();
    return;
  }
  ++stats_.interstitials_shown;
}

void HouseAdsProvider::ShowRewardedVideo(std::function<void(bool completed)> done) {
  // The provider is process-wide and outlives every card it shows.
  if (!Open(true, [this, done](bool completed) {
        if (completed) ++stats_.rewarded_completed;
        if (done) done(completed);
      })) {
    // No card means no reward, and neither counter changes.
    if (done) done(false);
    return;
  }
  ++stats_.rewarded_shown;
}

}  // namespace engine

/*
 * Decides when an interstitial may be shown. A request passes the time check and the availability
 * check in IsShowAdsReady, then the every-n-th count, and ShowAds starts a routine that shows the
 * ad after a short wait.
 */
#include "shell/MyAdsSettings.h"

#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/platform/Ads.h"
#include "engine/platform/PlatformServices.h"

KESTRIN_REFLECT_IMPL(MyAdsSettings)

namespace {
constexpr float kPreAdWait = 0.2f;

float RealTime() { return static_cast<float>(engine::Time::realtime_since_startup); }
engine::AdsProvider& Ads() { return engine::PlatformServices::Ads(); }
}  // namespace

void MyAdsSettings::Awake() { _instance = this; }

void MyAdsSettings::Start() {
  Ads().Initialize();
  if (enableOnStart) ShowInterstitialAds();
}

void MyAdsSettings::OnDestroy() {
  if (_instance == this) _instance = nullptr;
}

bool MyAdsSettings::IsShowAdsReady() {
  // The initial -30 lets the default 20 seconds pass right at launch; an interval of 85 passes
  // after 55.
  if (RealTime() - TimeWhenLastAdsShown <= AdsIntervalTime) return false;
  if (Ads().IsInterstitialAvailable()) return true;
  Ads().Initialize();
  return false;
}

void MyAdsSettings::ShowInterstitialAds() {
  if (!IsShowAdsReady()) return;
  // Requests that were not ready are not counted. With AdsFrequency 3, counting from 1, the third
  // eligible request shows.
  const int n = Adsincrement;
  bool show;
  if (AdsFrequency == -1)
    show = true;
  else if (AdsFrequency == 0)
    show = n == 0;
  else
    show = n % AdsFrequency == 0;
  if (show) ShowAds(kPreAdWait);
  Adsincrement += 1;
}

void MyAdsSettings::ShowAds(float wait) { StartRoutine(ShowAdsAfter(wait)); }

engine::Routine MyAdsSettings::ShowAdsAfter(float wait) {
  // Real time: the wait also ends while the game's clock is stopped.
  co_await engine::WaitForSecondsRealtime(wait);
  Ads().ShowInterstitial([] { InterstitialClosed(); });
  // Stamped here and again on closing, so the interval ends up measured from the close.
  TimeWhenLastAdsShown = RealTime();
}

void MyAdsSettings::InterstitialClosed() { TimeWhenLastAdsShown = RealTime(); }

void MyAdsSettings::ShowRewardedVideo() { ShowRewardedVideo(nullptr); }

void MyAdsSettings::ShowRewardedVideo(std::function<void(bool completed)> completed) {
  if (!Ads().IsRewardedVideoAvailable()) {
    Ads().Initialize();
    return;
  }
  Ads().ShowRewardedVideo(std::move(completed));
}

void MyAdsSettings::ResetPacing() {
  TimeWhenLastAdsShown = -30.f;
  Adsincrement = 1;
}

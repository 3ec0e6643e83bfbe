#pragma once
// Paces interstitial ads and shows rewarded videos through the ads provider
// of the platform services. The pacing lives in statics, so it carries over
// scene reloads within a run and starts afresh with every launch.
//
// For the menu shell: the ad timer's check calls ShowInterstitialAds() on
// Instance(); the roster's reward button calls ShowRewardedVideo(completed).

#include <functional>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

class MyAdsSettings : public engine::Component {
  KESTRIN_REFLECT(MyAdsSettings)

 public:
  float AdsIntervalTime = 20.f;  // real seconds at least between two interstitials
  int AdsFrequency = 1;          // every n-th eligible request; 0 never, -1 always
  bool enableOnStart = false;

  static inline float TimeWhenLastAdsShown = -30.f;  // real seconds since launch
  static inline int Adsincrement = 1;                // eligible requests so far, from 1

  template <class V>
  void Fields(V& v) {
    v("AdsIntervalTime", AdsIntervalTime);
    v("AdsFrequency", AdsFrequency);
    v("enableOnStart", enableOnStart);
  }

  // The current one, or none.
  static MyAdsSettings* Instance() { return _instance; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ShowInterstitialAds();
  // Shows an interstitial after `wait` real seconds.
  void ShowAds(float wait);
  bool IsShowAdsReady();
  static void InterstitialClosed();
  // A rewarded video whose result is not needed.
  void ShowRewardedVideo();
  // A rewarded video; `completed` gets whether it was watched to the end.
  // When none is ready the provider is asked to get one and nothing else
  // happens.
  void ShowRewardedVideo(std::function<void(bool completed)> completed);

  // A fresh launch's pacing (tests).
  static void ResetPacing();

 private:
  engine::Routine ShowAdsAfter(float wait);

  static inline MyAdsSettings* _instance = nullptr;
};

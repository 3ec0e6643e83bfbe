#pragma once
// The services the game reaches outside itself through: HTTP, the internet
// check, the URL opener, the ads provider and the remote settings, plus the
// worker thread for slow jobs. Each is an interface; the game installs the
// real ones from its configuration, and until then (tests, tools) the null
// ones answer: no network, no ads, URLs only logged, default settings, an
// internet check that says working.
//
// Results of the threaded pieces are handed over in Poll, which the scene
// manager calls once a frame before the scene steps.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/platform/Ads.h"
#include "engine/platform/BackgroundWorker.h"
#include "engine/platform/Connectivity.h"
#include "engine/platform/HouseAdsProvider.h"
#include "engine/platform/Http.h"
#include "engine/platform/RemoteSettings.h"
#include "engine/platform/UrlOpener.h"

namespace engine {

class OnlineSettings;

struct OnlineConfig {
  std::string remote_settings_url;
  std::string connectivity_url;
  float request_timeout = 10.f;
  float connectivity_timeout = 5.f;
  size_t remote_settings_max_bytes = 256 * 1024;
  HouseAdsSettings house_ads;
  bool offline = false;    // no network at all: the kept settings, a failing internet check
  bool open_urls = true;   // false: URLs are only logged (headless runs)

  static OnlineConfig From(const OnlineSettings* settings);  // defaults when none
};

class PlatformServices {
 public:
  static HttpClient& Http();
  static ConnectivityProbe& Connectivity();
  static UrlOpener& Urls();
  static AdsProvider& Ads();
  static RemoteSettings& Remote();
  static BackgroundWorker& Worker();

  static void SetHttp(std::unique_ptr<HttpClient> http);
  static void SetConnectivity(std::unique_ptr<ConnectivityProbe> probe);
  static void SetUrls(std::unique_ptr<UrlOpener> urls);
  static void SetAds(std::unique_ptr<AdsProvider> ads);
  static void SetRemote(std::unique_ptr<RemoteSettings> remote);

  // The real services, as the configuration says.
  static void Install(const OnlineConfig& config);
  // The null services again (and the worker's queue finished).
  static void Reset();

  static void Poll();
  // A download or a worker job has not come back yet. Runs that step a fixed
  // frame time keep their clock from outrunning the wall clock meanwhile, so
  // what the network takes in real seconds fits the game seconds they run.
  static bool Busy();
};

}  // namespace engine

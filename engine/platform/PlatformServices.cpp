/*
 * Holds one process-wide set of service objects and hands out references to them. A getter fills
 * an empty slot with a default service, so callers need no null check. Install replaces the slots
 * from a checked copy of the configuration, Poll drives the ones that exist, and Reset empties
 * them. A reference from a getter lasts only until its slot is set or reset, so ask again rather
 * than keep it.
 */
#include "engine/platform/PlatformServices.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "engine/platform/Ads.h"
#include "engine/platform/BackgroundWorker.h"
#include "engine/platform/Connectivity.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/Http.h"
#include "engine/platform/OnlineSettings.h"
#include "engine/platform/RemoteSettings.h"
#include "engine/platform/Url.h"
#include "engine/platform/UrlOpener.h"

namespace engine {

namespace {
// C++ destroys members in reverse order of declaration, so the first one here is the last to go.
// Keep the worker on top.
struct Services {
  // The worker goes last: the others may still queue work while they close.
  std::unique_ptr<BackgroundWorker> worker;
  std::unique_ptr<HttpClient> http;
  std::unique_ptr<ConnectivityProbe> connectivity;
  std::unique_ptr<UrlOpener> urls;
  std::unique_ptr<AdsProvider> ads;
  std::unique_ptr<RemoteSettings> remote;
};

Services& S() {
  static Services s;
  return s;
}

// Null is built without arguments and stays in the slot, so later calls get the same object until
// a setter or Reset removes it.
template <class T, class Null>
T& Or(std::unique_ptr<T>& slot) {
  if (!slot) slot = std::make_unique<Null>();
  return *slot;
}
}  // namespace

OnlineConfig OnlineConfig::From(const OnlineSettings* s) {
  OnlineConfig c;
  if (!s) return c;
  c.remote_settings_url = s->remote_settings_url;
  c.connectivity_url = s->connectivity_url;
  c.request_timeout = s->request_timeout;
  c.connectivity_timeout = s->connectivity_timeout;
  // At least 1 KB: 0 or a negative number gives 1024 bytes, and 256 gives 262144. The cast comes
  // before the multiplication, which would otherwise be done in int and could overflow.
  c.remote_settings_max_bytes = static_cast<size_t>(std::max(1, s->remote_settings_max_kb)) * 1024;
  c.house_ads.card_template = s->house_ad_template;
  c.house_ads.interstitial_seconds = s->interstitial_seconds;
  c.house_ads.rewarded_seconds = s->rewarded_seconds;
  return c;
}

HttpClient& PlatformServices::Http() { return Or<HttpClient, NullHttpClient>(S().http); }
UrlOpener& PlatformServices::Urls() { return Or<UrlOpener, NullUrlOpener>(S().urls); }
AdsProvider& PlatformServices::Ads() { return Or<AdsProvider, NullAdsProvider>(S().ads); }
RemoteSettings& PlatformServices::Remote() { return Or<RemoteSettings, NullRemoteSettings>(S().remote); }
// The worker has no null version: the first call creates a real one, and Reset leaves it in place.
BackgroundWorker& PlatformServices::Worker() { return Or<BackgroundWorker, BackgroundWorker>(S().worker); }

// The fixed probe needs a status to answer with, so Or, which passes no arguments, cannot build
// it.
ConnectivityProbe& PlatformServices::Connectivity() {
  if (!S().connectivity) S().connectivity = std::make_unique<FixedConnectivityProbe>(ConnectionStatus::Working);
  return *S().connectivity;
}

// Each setter destroys the service it replaces. Setting null empties the slot, and the next getter
// call builds the default again.
void PlatformServices::SetHttp(std::unique_ptr<HttpClient> http) { S().http = std::move(http); }
void PlatformServices::SetConnectivity(std::unique_ptr<ConnectivityProbe> p) { S().connectivity = std::move(p); }
void PlatformServices::SetUrls(std::unique_ptr<UrlOpener> urls) { S().urls = std::move(urls); }
void PlatformServices::SetAds(std::unique_ptr<AdsProvider> ads) { S().ads = std::move(ads); }
void PlatformServices::SetRemote(std::unique_ptr<RemoteSettings> remote) { S().remote = std::move(remote); }

void PlatformServices::Install(const OnlineConfig& config) {
  OnlineConfig c = config;
  // A mistyped address in the configuration must not lock players out
  // (an internet check that always fails) or fetch from somewhere odd.
  if (!c.connectivity_url.empty() && !IsWebUrl(c.connectivity_url)) {
    Log::Warning("Online services: the internet check URL \"" + ForLog(c.connectivity_url) +
                 "\" is not an http or https URL; there is no internet check");
    c.connectivity_url.clear();
  }
  if (!c.remote_settings_url.empty() && !IsWebUrl(c.remote_settings_url) && !IsFileUrl(c.remote_settings_url)) {
    Log::Warning("Online services: the remote settings URL \"" + ForLog(c.remote_settings_url) +
                 "\" is not an http, https or file URL; no remote settings are fetched");
    c.remote_settings_url.clear();
  }
  if (c.offline) {
    SetHttp(std::make_unique<NullHttpClient>());
    SetConnectivity(std::make_unique<FixedConnectivityProbe>(ConnectionStatus::NoNetwork));
    Log::Info("Online services: offline, no network requests are made");
  } else {
    SetHttp(std::make_unique<CurlHttpClient>());
    SetConnectivity(std::make_unique<HttpConnectivityProbe>(c.connectivity_url, c.connectivity_timeout));
  }
  // With a URL the HTTP reader is installed when offline too: a fetch that fails there falls back
  // on the kept copy.
  if (c.remote_settings_url.empty()) {
    SetRemote(std::make_unique<NullRemoteSettings>());
  } else {
    RemoteSettingsConfig rc;
    rc.url = c.remote_settings_url;
    rc.timeout_seconds = c.request_timeout;
    rc.max_bytes = c.remote_settings_max_bytes;
    SetRemote(std::make_unique<HttpRemoteSettings>(rc));
  }
  if (c.open_urls)
    SetUrls(std::make_unique<SystemUrlOpener>());
  else
    SetUrls(std::make_unique<NullUrlOpener>());
  SetAds(std::make_unique<HouseAdsProvider>(c.house_ads));
}

// The remote settings fetch through the HTTP client, so they go before it. The worker is drained
// last, to finish whatever the others queued while closing.
void PlatformServices::Reset() {
  Services& s = S();
  s.remote.reset();
  s.ads.reset();
  s.urls.reset();
  s.connectivity.reset();
  s.http.reset();
  if (s.worker) s.worker->Drain();
}

// Looks at the slots directly instead of through the getters, so a frame creates no service that
// nobody has asked for.
void PlatformServices::Poll() {
  Services& s = S();
  if (s.worker) s.worker->Poll();
  if (s.http) s.http->Poll();
  if (s.remote) s.remote->Poll();
  if (s.connectivity) s.connectivity->Poll();
}

bool PlatformServices::Busy() {
  Services& s = S();
  return (s.http && s.http->Busy()) || (s.worker && !s.worker->Idle());
}

}  // namespace engine

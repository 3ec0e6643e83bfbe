#pragma once
// How the game reaches its online services, as content (content/shell/):
//
//   {"kind": "OnlineSettings", "name": "online",
//    "remote_settings_url": "https://example.com/kestrin/settings.json",
//    "connectivity_url": "https://example.com/generate_204"}
//
// Empty URLs switch the piece off: no remote settings (the defaults hold)
// and no internet check (the connection counts as working). The command
// line can override the remote settings URL or turn the network off.

#include <string>

#include "engine/content/Asset.h"

namespace engine {

class OnlineSettings : public Asset {
  KESTRIN_REFLECT(OnlineSettings)

 public:
  std::string remote_settings_url;
  std::string connectivity_url;
  float request_timeout = 10.f;      // seconds for a whole download
  float connectivity_timeout = 5.f;  // seconds for the internet check
  int remote_settings_max_kb = 256;
  std::string house_ad_template = "ui_house_ad";
  float interstitial_seconds = 5.f;  // before a house interstitial can be closed
  float rewarded_seconds = 15.f;     // of a house rewarded video

  template <class V>
  void Fields(V& v) {
    Asset::Fields(v);
    v("remote_settings_url", remote_settings_url);
    v("connectivity_url", connectivity_url);
    v("request_timeout", request_timeout);
    v("connectivity_timeout", connectivity_timeout);
    v("remote_settings_max_kb", remote_settings_max_kb);
    v("house_ad_template", house_ad_template);
    v("interstitial_seconds", interstitial_seconds);
    v("rewarded_seconds", rewarded_seconds);
  }

  // The first one loaded, or none.
  static const OnlineSettings* Find();
};

}  // namespace engine

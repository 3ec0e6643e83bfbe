#pragma once
// Settings the game reads from a JSON document on a server (ad pacing,
// cross-promotion): a fetch with a completion event, and typed reads by key
// with defaults. The last good document is kept in the data folder and
// used when a fetch fails (offline, a server down, a broken document).
// A value of the wrong type reads as the default, and says so in the log.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/Http.h"
#include "engine/scene/Event.h"

namespace engine {

enum class SettingsOrigin { Defaults, Cached, Remote };
const char* ToString(SettingsOrigin origin);  // "defaults", "cached", "remote"

struct RemoteSettingsResult {
  SettingsOrigin origin = SettingsOrigin::Defaults;  // where the values now come from
  bool fetched = false;                              // this fetch brought a new document
  std::string error;                                 // why not, when it did not
};

class RemoteSettings {
 public:
  RemoteSettings();
  virtual ~RemoteSettings() = default;
  // Tells clients apart: a subscriber only unsubscribes from the one it joined.
  uint64_t id() const { return id_; }

  // Starts a fetch unless one is under way. onFetchCompleted is raised once
  // it has ended, well or not (from the kept copy, or with the defaults), on
  // the main thread at a later frame.
  virtual void Fetch() = 0;
  // Main thread, once a frame.
  virtual void Poll() {}
  virtual std::string url() const { return ""; }

  bool GetBool(const std::string& key, bool default_value) const;
  float GetFloat(const std::string& key, float default_value) const;
  std::string GetString(const std::string& key, const std::string& default_value) const;
  bool HasKey(const std::string& key) const;

  SettingsOrigin origin() const { return origin_; }
  const nlohmann::json& values() const { return values_; }
  int completed_fetches() const { return completed_; }

  Event<const RemoteSettingsResult&> onFetchCompleted;

 protected:
  void Complete(const RemoteSettingsResult& result);

  nlohmann::json values_ = nlohmann::json::object();
  SettingsOrigin origin_ = SettingsOrigin::Defaults;

 private:
  uint64_t id_;
  int completed_ = 0;
};

// No URL configured: there is nothing to fetch, so no fetch ever completes
// and whatever the game authored holds.
class NullRemoteSettings : public RemoteSettings {
 public:
  void Fetch() override;

 private:
  bool said_ = false;
};

struct RemoteSettingsConfig {
  std::string url;
  std::string cache_file = "remote_settings.json";  // in the data folder
  float timeout_seconds = 10.f;
  size_t max_bytes = 256 * 1024;
};

class HttpRemoteSettings : public RemoteSettings {
 public:
  explicit HttpRemoteSettings(RemoteSettingsConfig config);
  void Fetch() override;
  std::string url() const override { return config_.url; }
  const RemoteSettingsConfig& config() const { return config_; }

 private:
  void OnResponse(const HttpResponse& response);
  // The cached document for this URL; false with a reason when there is none.
  bool ReadCache(nlohmann::json& settings, std::string& why) const;

  RemoteSettingsConfig config_;
  HttpRequest request_;
};

}  // namespace engine

/*
 * Reads typed settings out of one JSON object and refreshes that object over HTTP. A fetch ends in
 * OnResponse, which either takes the new document and queues a copy for the worker to write, or
 * falls back on what is in memory, then on the kept copy, then on the defaults. Values and origin
 * are updated before Complete raises the event, so handlers already read the new state. The typed
 * getters rely on values_ being an object, and only objects are ever assigned to it.
 */
#include "engine/platform/RemoteSettings.h"

#include <cmath>

#include "engine/content/Serialize.h"
#include "engine/content/UntrustedJson.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "engine/platform/PlatformServices.h"

namespace engine {

namespace {
// A value that is there but of another type than asked.
template <class T>
T WrongType(const std::string& key, const Json& value, const char* wanted, const std::string& fallback_text,
            T fallback) {
  Log::Warning("Remote setting \"" + ForLog(key) + "\" is " + ForLog(DescribeJson(value)) + ", not " + wanted +
               "; using " + fallback_text);
  return fallback;
}
}  // namespace

const char* ToString(SettingsOrigin origin) {
  switch (origin) {
    case SettingsOrigin::Defaults:
      return "defaults";
    case SettingsOrigin::Cached:
      return "cached";
    case SettingsOrigin::Remote:
      return "remote";
  }
  return "defaults";
}

// Ids start at 1 and count up across all clients, so a new client built at an old one's address
// still differs from it.
RemoteSettings::RemoteSettings() {
  static uint64_t next_id = 0;
  id_ = ++next_id;
}

bool RemoteSettings::HasKey(const std::string& key) const { return values_.contains(key); }

// A missing key gives the default silently; only a value of another type is logged. No conversion
// is tried, so 1 or "true" does not read as true.
bool RemoteSettings::GetBool(const std::string& key, bool default_value) const {
  auto it = values_.find(key);
  if (it == values_.end()) return default_value;
  if (it->is_boolean()) return it->get<bool>();
  return WrongType(key, *it, "true or false", default_value ? "true" : "false", default_value);
}

float RemoteSettings::GetFloat(const std::string& key, float default_value) const {
  auto it = values_.find(key);
  if (it == values_.end()) return default_value;
  if (it->is_number()) {
    // JSON numbers can exceed a float: 1e39 turns infinite here and ends as the default.
    const auto v = static_cast<float>(it->get<double>());
    if (std::isfinite(v)) return v;
  }
  return WrongType(key, *it, "a number", FormatFloat(default_value), default_value);
}

std::string RemoteSettings::GetString(const std::string& key, const std::string& default_value) const {
  auto it = values_.find(key);
  if (it == values_.end()) return default_value;
  if (it->is_string()) return it->get<std::string>();
  return WrongType(key, *it, "a string", "\"" + ForLog(default_value, 40) + "\"", default_value);
}

// The count goes up before the event, so a handler that reads completed_fetches sees this fetch
// included.
void RemoteSettings::Complete(const RemoteSettingsResult& result) {
  ++completed_;
  onFetchCompleted.Raise(result);
}

// Raises no event, so callers must not wait for one. The log line appears once per object, however
// often a fetch is asked for.
void NullRemoteSettings::Fetch() {
  if (said_) return;
  said_ = true;
  Log::Info("Remote settings: no URL is configured, so the authored settings hold");
}

HttpRemoteSettings::HttpRemoteSettings(RemoteSettingsConfig config) : config_(std::move(config)) {}

void HttpRemoteSettings::Fetch() {
  if (request_.valid()) return;  // the one under way answers everybody
  HttpOptions options;
  options.timeout_seconds = config_.timeout_seconds;
  options.max_bytes = config_.max_bytes;
  options.allow_file_urls = true;  // the game's own configuration names this URL
  request_ = PlatformServices::Http().Get(config_.url, options);
  request_.Then([this](const HttpResponse& r) { OnResponse(r); });
}

// The checks run from transport to syntax to shape, and the first that fails fills why. An empty
// why therefore means doc holds a JSON object.
void HttpRemoteSettings::OnResponse(const HttpResponse& r) {
  const std::string where = ForLog(config_.url);
  std::string why;
  Json doc;
  if (!r.ok()) {
    why = "could not fetch " + where + ": " + r.error_text;
  } else if (std::string error; !ParseUntrustedJson(r.body, doc, error)) {
    why = where + " sent something that is " + error;
  } else if (!doc.is_object()) {
    why = where + " sent " + ForLog(DescribeJson(doc)) + " instead of a JSON object";
  }

  RemoteSettingsResult result;
  if (why.empty()) {
    values_ = std::move(doc);
    origin_ = SettingsOrigin::Remote;
    result.fetched = true;
    Log::Info("Remote settings: fetched " + where);
    const fs::path file = DataFolder() / config_.cache_file;
    // The text is made here, on the calling thread, so the job owns all it needs and touches
    // neither values_ nor this object, which may be gone by the time it runs.
    std::string text = Json{{"url", config_.url}, {"settings", values_}}.dump();
    PlatformServices::Worker().Queue([file, text = std::move(text)]() -> std::function<void()> {
      std::string error;
      if (files::WriteFileAtomic(file, text, &error)) return {};
      // The job only returns the warning as a function, for the worker to hand back; an empty
      // function means there is nothing to report.
      return [error] { Log::Warning("Remote settings: could not keep a copy: " + error); };
    });
  } else {
    result.error = why;
    Json cached;
    std::string cache_why;
    // Settings fetched earlier in this run are at least as recent as the file, so the kept copy is
    // not consulted.
    if (origin_ == SettingsOrigin::Remote) {
      Log::Warning("Remote settings: " + why + "; keeping the settings fetched before");
    } else if (ReadCache(cached, cache_why)) {
      values_ = std::move(cached);
      origin_ = SettingsOrigin::Cached;
      Log::Warning("Remote settings: " + why + "; using the copy kept from an earlier run");
    } else {
      Log::Warning("Remote settings: " + why + "; using the defaults (" + cache_why + ")");
    }
  }
  result.origin = origin_;
  // Cleared first: a handler may fetch again.
  request_ = HttpRequest();
  Complete(result);
}

// Fills settings only on success and leaves it untouched otherwise. The size limit is twice
// max_bytes plus 4096, so 262144 allows files up to 528384 bytes; a size that cannot be read
// counts as too large.
bool HttpRemoteSettings::ReadCache(Json& settings, std::string& why) const {
  const fs::path file = DataFolder() / config_.cache_file;
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    why = "no copy is kept";
    return false;
  }
  // The copy holds one document and its URL; anything much bigger is not ours.
  if (fs::file_size(file, ec) > config_.max_bytes * 2 + 4096 || ec) {
    why = "the kept copy is too large";
    return false;
  }
  std::string text, error;
  Json doc;
  // One level deeper than a fetched document may be, because the copy wraps the settings in an
  // outer object.
  if (!files::ReadFile(file, text, &error) || !ParseUntrustedJson(text, doc, error, kUntrustedJsonMaxDepth + 1)) {
    why = "the kept copy is damaged: " + error;
    return false;
  }
  if (!doc.is_object() || !doc.contains("settings") || !doc["settings"].is_object()) {
    why = "the kept copy is damaged";
    return false;
  }
  // After a change of the configured URL, the old server's settings must not pass for the new
  // one's.
  if (doc.value("url", std::string()) != config_.url) {
    why = "the kept copy came from another URL";
    return false;
  }
  settings = std::move(doc["settings"]);
  return true;
}

}  // namespace engine

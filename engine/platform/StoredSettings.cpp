/*
 * Keeps all settings in one JSON object in memory, loaded on first access and written back whole
 * on each change. Every access goes through Values, which runs Load once; Load tries the file,
 * then the backup, and records in the state which one served. Setters change the object first and
 * then call Persist, so a failed write is logged while the new value still holds for this run.
 * Format adds the checksum, and Parse verifies and removes it, so the object in memory does not
 * carry it.
 */
#include "engine/platform/StoredSettings.h"

#include <cstdio>
#include <limits>

#include "engine/content/JsonText.h"
#include "engine/core/Checksum.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Strings.h"

namespace engine {

namespace {
using Json = nlohmann::json;

constexpr const char* kCrcKey = "$crc32";

// The state describes the last load only; later writes do not change it.
struct Store {
  bool loaded = false;
  StoredSettings::State state = StoredSettings::State::Fresh;
  Json values = Json::object();
};

Store& TheStore() {
  static Store s;
  return s;
}

// Computed over the compact text, so the file's indentation does not matter. The number is padded
// to eight digits: 0xab becomes "000000ab". Invalid UTF-8 is replaced, because the default handler
// would throw.
std::string CrcText(const Json& values) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", Crc32(values.dump(-1, ' ', false, Json::error_handler_t::replace)));
  return buf;
}

bool ReadCopy(const fs::path& path, Json& values, std::string& reason) {
  std::string text;
  if (!files::ReadFile(path, text, &reason, StoredSettings::kMaxFileBytes)) return false;
  return StoredSettings::Parse(text, values, reason);
}

// Marked as loaded even when nothing good is found, so the files are not read again, nor the
// errors logged again, until Reload.
void Load(Store& s) {
  s.loaded = true;
  s.values = Json::object();
  s.state = StoredSettings::State::Fresh;
  const fs::path path = StoredSettings::FilePath();
  const fs::path backup = StoredSettings::BackupPath();
  const bool had_file = files::Exists(path);
  std::string reason = "the file is missing";
  std::string kept;
  if (had_file) {
    if (ReadCopy(path, s.values, reason)) {
      s.state = StoredSettings::State::Intact;
      return;
    }
    // Keep the damaged file for inspection instead of overwriting it.
    std::string error;
    const fs::path aside = files::KeepAside(path, "damaged", &error);
    kept = aside.empty() ? " (it could not be kept aside: " + error + ")" : "; kept as " + aside.string();
  }
  if (files::Exists(backup)) {
    std::string backup_reason;
    if (ReadCopy(backup, s.values, backup_reason)) {
      s.state = StoredSettings::State::Restored;
      Log::Warning("Stored settings " + std::string(had_file ? "damaged (" : "missing (") + reason +
                   "), restored from " + backup.string() + kept);
      std::string error;
      // No backup path is passed here, as the backup is the copy just read and should stay as it
      // is.
      if (!files::WriteFileAtomic(path, StoredSettings::Format(s.values), &error))
        Log::Error("Stored settings could not be written: " + error);
      return;
    }
    s.values = Json::object();
    reason += "; the backup too: " + backup_reason;
  } else if (!had_file) {
    return;  // a first start
  }
  // Reached when the file is damaged and has no backup, or when a backup exists but cannot be read
  // either, even if the file itself is missing.
  s.state = StoredSettings::State::Lost;
  Log::Error("Stored settings damaged (" + reason + "), starting empty" + kept);
}

Json& Values() {
  Store& s = TheStore();
  if (!s.loaded) Load(s);
  return s.values;
}

// Reads the old file again before replacing it. Without that check a file damaged since the last
// write would become the backup and push out the last good copy. When there is no old file, or it
// was kept aside, the backup path stays empty.
void Persist() {
  const fs::path path = StoredSettings::FilePath();
  std::string error;
  if (!files::EnsureFolder(path.parent_path(), &error)) {
    Log::Error("Stored settings could not be written: " + error);
    return;
  }
  // The file being replaced becomes the backup only when it checks out; one
  // damaged behind our back is kept aside.
  fs::path backup;
  if (files::Exists(path)) {
    Json old;
    std::string reason;
    if (ReadCopy(path, old, reason)) {
      backup = StoredSettings::BackupPath();
    } else if (files::KeepAside(path, "damaged", &error).empty()) {
      Log::Error("Stored settings could not be written: " + error);
      // Giving up leaves the damaged file where it is; the change lives in memory only.
      return;
    }
  }
  if (!files::WriteFileAtomic(path, StoredSettings::Format(Values()), &error, backup))
    Log::Error("Stored settings could not be written: " + error);
}

// A number no int holds reads as absent, like a value of another kind.
bool ReadInt(const Json& values, const std::string& key, int& out) {
  // On false, out is left as it was, which GetInt relies on for its default.
  auto it = values.find(key);
  if (it == values.end() || !it->is_number_integer()) return false;
  // Unsigned numbers are compared as unsigned first, since 18446744073709551615 read as a signed
  // 64-bit number would turn into -1 and pass. 3000000000 is refused too, being above 2147483647.
  if (it->is_number_unsigned()) {
    const auto u = it->get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(u);
    return true;
  }
  const auto i = it->get<int64_t>();
  if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(i);
  return true;
}

// A null value means only the key needs checking, as for integers. The checksum's own key is
// refused because Format would overwrite it and Parse would remove it.
bool Storable(const std::string& key, const std::string* value) {
  if (IsValidUtf8(key) && (!value || IsValidUtf8(*value)) && key != kCrcKey) return true;
  Log::Error("Stored settings: " + std::string(key == kCrcKey ? "the key is reserved" : "not valid UTF-8") +
             "; the value is not stored");
  return false;
}
}  // namespace

std::string StoredSettings::FilePath() { return (DataFolder() / "settings.json").string(); }
std::string StoredSettings::BackupPath() { return FilePath() + ".bak"; }

// Loads first if needed; before that the state is merely the initial Fresh.
StoredSettings::State StoredSettings::LoadState() {
  Values();
  return TheStore().state;
}

// Changes values only on success, so callers keep what they had when a file is refused.
bool StoredSettings::Parse(std::string_view text, Json& values, std::string& reason) {
  if (text.size() > kMaxFileBytes) {
    reason = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    return false;
  }
  Json parsed;
  JsonTextResult result;
  // Settings are flat: a key and an integer or a string each.
  if (!ParseJsonText(text, parsed, result, JsonTextLimits{2})) {
    reason = result.message + (result.pointer.empty() ? "" : " at " + result.pointer);
    return false;
  }
  if (!parsed.is_object()) {
    reason = "not a JSON object";
    return false;
  }
  if (auto crc = parsed.find(kCrcKey); crc != parsed.end()) {
    const std::string stored = crc->is_string() ? crc->get<std::string>() : std::string();
    // The checksum covers everything but itself, so its member must go before the rest is summed.
    // One that is not a string was read as empty text, which never matches eight digits.
    parsed.erase(crc);
    if (stored != CrcText(parsed)) {
      reason = "checksum mismatch";
      return false;
    }
  }
  // A file without a checksum was written by hand or by an older build.
  values = std::move(parsed);
  return true;
}

// Sums values as passed in, before the checksum member is added, to match what Parse sums. The
// caller's object is copied, not changed.
std::string StoredSettings::Format(const Json& values) {
  Json out = values;
  out[kCrcKey] = CrcText(values);
  return out.dump(2, ' ', false, Json::error_handler_t::replace);
}

int StoredSettings::GetInt(const std::string& key, int default_value) {
  int v = default_value;
  ReadInt(Values(), key, v);
  return v;
}

bool StoredSettings::HasInt(const std::string& key) {
  int v;
  return ReadInt(Values(), key, v);
}

// Each call rewrites the whole file before it returns, even when the value is the same.
void StoredSettings::SetInt(const std::string& key, int value) {
  if (!Storable(key, nullptr)) return;
  Values()[key] = value;
  Persist();
}

std::string StoredSettings::GetString(const std::string& key, const std::string& default_value) {
  const Json& v = Values();
  auto it = v.find(key);
  return it != v.end() && it->is_string() ? it->get<std::string>() : default_value;
}

void StoredSettings::SetString(const std::string& key, const std::string& value) {
  if (!Storable(key, &value)) return;
  Values()[key] = value;
  Persist();
}

// True for a value of any kind, so GetInt may still give its default for a key that exists.
bool StoredSettings::HasKey(const std::string& key) { return Values().contains(key); }

void StoredSettings::DeleteKey(const std::string& key) {
  // A key that was not there causes no write.
  if (Values().erase(key) > 0) Persist();
}

// The file written before, if good, becomes the backup, so the old values stay on disk until the
// next change.
void StoredSettings::DeleteAll() {
  Values() = Json::object();
  Persist();
}

void StoredSettings::Reload() {
  TheStore().loaded = false;
  TheStore().values = Json::object();
  TheStore().state = State::Fresh;
}

}  // namespace engine

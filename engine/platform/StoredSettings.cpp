#include "engine/platform/StoredSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
using Json = nlohmann::json;

struct Store {
  bool loaded = false;
  Json values = Json::object();
};

Store& TheStore() {
  static Store s;
  return s;
}

Json& Values() {
  Store& s = TheStore();
  if (s.loaded) return s.values;
  s.loaded = true;
  s.values = Json::object();
  const fs::path path = StoredSettings::FilePath();
  if (!files::Exists(path)) return s.values;
  std::string text, error;
  if (!files::ReadFile(path, text, &error)) {
    Log::Error("Stored settings could not be read, starting empty: " + error);
    return s.values;
  }
  Json parsed = Json::parse(text, nullptr, false);
  if (!parsed.is_object()) {
    // Keep the damaged file for inspection instead of overwriting it.
    const fs::path aside = path.string() + ".damaged";
    files::Rename(path, aside);
    Log::Error("Stored settings damaged, starting empty; kept as " + aside.string());
    return s.values;
  }
  s.values = std::move(parsed);
  return s.values;
}

void Persist() {
  const fs::path path = StoredSettings::FilePath();
  std::string error;
  if (!files::EnsureFolder(path.parent_path(), &error) ||
      !files::WriteFileAtomic(path, Values().dump(2), &error))
    Log::Error("Stored settings could not be written: " + error);
}
}  // namespace

std::string StoredSettings::FilePath() { return (DataFolder() / "settings.json").string(); }

int StoredSettings::GetInt(const std::string& key, int default_value) {
  const Json& v = Values();
  auto it = v.find(key);
  return it != v.end() && it->is_number_integer() ? it->get<int>() : default_value;
}

void StoredSettings::SetInt(const std::string& key, int value) {
  Values()[key] = value;
  Persist();
}

std::string StoredSettings::GetString(const std::string& key, const std::string& default_value) {
  const Json& v = Values();
  auto it = v.find(key);
  return it != v.end() && it->is_string() ? it->get<std::string>() : default_value;
}

void StoredSettings::SetString(const std::string& key, const std::string& value) {
  Values()[key] = value;
  Persist();
}

bool StoredSettings::HasKey(const std::string& key) { return Values().contains(key); }

void StoredSettings::DeleteKey(const std::string& key) {
  if (Values().erase(key) > 0) Persist();
}

void StoredSettings::DeleteAll() {
  Values() = Json::object();
  Persist();
}

void StoredSettings::Reload() {
  TheStore().loaded = false;
  TheStore().values = Json::object();
}

}  // namespace engine

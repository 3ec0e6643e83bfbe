#pragma once
// The persistent key-value store (integers and strings by key) of the shell
// and the save system. One JSON file in the data folder, kept like a save:
// every change is written to a temporary file and renamed over the old one,
// the previous good file stays as "settings.json.bak", and a CRC-32 in the
// "$crc32" member tells a damaged file, which is kept aside (never
// overwritten) while the backup is read instead.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class StoredSettings {
 public:
  static int GetInt(const std::string& key, int default_value = 0);
  static void SetInt(const std::string& key, int value);
  static std::string GetString(const std::string& key, const std::string& default_value = "");
  // Keys and values must be UTF-8; anything else is refused with a log line.
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  // An integer is stored under key (a value of another kind does not count).
  static bool HasInt(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Forgets what is in memory; the next access reads the file again (a
  // restart, or a new data folder).
  static void Reload();
  static std::string FilePath();
  static std::string BackupPath();

  // What the last read of the file found.
  enum class State {
    Fresh,     // neither the file nor a backup exists: a first start
    Intact,    // the file was good
    Restored,  // the file was missing or damaged and the backup was read
    Lost,      // the file was damaged and no good backup was left
  };
  static State LoadState();

  // The file format. Parse is false with a reason for text that is not a
  // settings file: not an object, nested, too large, or failing its checksum.
  static constexpr size_t kMaxFileBytes = 1u << 20;
  static bool Parse(std::string_view text, nlohmann::json& values, std::string& reason);
  static std::string Format(const nlohmann::json& values);
};

}  // namespace engine

#pragma once
// The persistent key-value store (integers and strings by key) of the shell
// and the save system. One JSON file in the data folder, rewritten
// atomically on every change, so nothing set is lost to a crash.

#include <string>

namespace engine {

class StoredSettings {
 public:
  static int GetInt(const std::string& key, int default_value = 0);
  static void SetInt(const std::string& key, int value);
  static std::string GetString(const std::string& key, const std::string& default_value = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Forgets what is in memory; the next access reads the file again (a
  // restart, or a new data folder).
  static void Reload();
  static std::string FilePath();
};

}  // namespace engine

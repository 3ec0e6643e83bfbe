#pragma once
// All loaded content. A folder is read file by file in sorted path order
// (the order registries expose); JSON files hold one asset object or a list
// of them, each with a "kind" (class name) and a "name". References between
// assets are names, resolved once every file is read.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/LoadReport.h"
#include "engine/content/Serialize.h"

namespace engine {

class AssetDatabase {
 public:
  // Makes an asset from a non-JSON file (an image, a sound).
  using FileLoader = std::function<std::unique_ptr<Asset>(const std::filesystem::path& file,
                                                          const std::string& relative, LoadReport& report)>;

  AssetDatabase() = default;
  ~AssetDatabase();
  AssetDatabase(const AssetDatabase&) = delete;
  AssetDatabase& operator=(const AssetDatabase&) = delete;

  static AssetDatabase& Main();
  static void RegisterFileLoader(const std::string& extension, FileLoader loader);

  // Clears, reads every file under root and resolves. False on any error.
  bool LoadFolder(const std::filesystem::path& root, LoadReport& report);
  // Adds the assets of one JSON text; call Resolve afterwards.
  bool LoadJsonText(const std::string& text, const std::string& file, LoadReport& report);
  Asset* Add(std::unique_ptr<Asset> asset, const std::string& file = "");
  // Resolves pending references and runs OnLoaded on assets added since.
  bool Resolve(LoadReport& report);
  void Clear();

  template <class T>
  T* Find(std::string_view name) const {
    for (Asset* a : Candidates(name))
      if (auto* t = dynamic_cast<T*>(a)) return t;
    return nullptr;
  }
  // Every asset of that kind (subclasses included) in load order, optionally
  // only those under a sub-folder.
  template <class T>
  std::vector<T*> GetAll(std::string_view folder = "") const {
    std::vector<T*> out;
    for (Asset* a : order_)
      if (auto* t = dynamic_cast<T*>(a))
        if (InFolder(*a, folder)) out.push_back(t);
    return out;
  }
  const std::vector<Asset*>& all() const { return order_; }
  const std::vector<Asset*>& Candidates(std::string_view name) const;
  const std::filesystem::path& root() const { return root_; }

 private:
  static bool InFolder(const Asset& a, std::string_view folder);
  bool LoadJsonValue(const Json& value, const std::string& file, const std::string& pointer,
                     const std::string& default_name, LoadReport& report);

  std::vector<std::unique_ptr<Asset>> owned_;
  std::vector<Asset*> order_;
  std::unordered_map<std::string, std::vector<Asset*>> by_name_;
  std::vector<AssetFixup> fixups_;
  size_t loaded_upto_ = 0;
  std::filesystem::path root_;
};

// The content folder the game runs from: --content, $KESTRIN_CONTENT, the
// folder next to the executable, or the source tree's.
std::filesystem::path FindContentFolder(const std::string& override_dir, const char* argv0);

}  // namespace engine

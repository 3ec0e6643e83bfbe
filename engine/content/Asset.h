#pragma once
// Base of every named piece of content: definitions, templates, scenes,
// sprites, sounds. Assets are loaded once and read-only afterwards.

#include <string>
#include <vector>

#include "engine/content/Reflect.h"

namespace engine {

class AssetDatabase;

struct AssetLoadContext {
  AssetDatabase& db;
  LoadReport& report;
};

class Asset : public Reflected {
 public:
  std::string name;
  std::string source_file;     // path relative to the content folder, '/' separated
  std::string source_pointer;  // where in that file the asset sits

  template <class V>
  void Fields(V&) {}

  // Reads the asset from its JSON object; the default reads its fields.
  virtual void Load(const Json& j, ReadContext& ctx, const JsonPath& at);
  // Runs once every asset of the load has been read and its references
  // resolved; the place for checks that look at other assets.
  virtual void OnLoaded(AssetLoadContext& ctx) {}
  // Assets this one holds and others may name (a model file's meshes and
  // clips); the database finds them by name but does not own them.
  virtual std::vector<Asset*> SubAssets() { return {}; }
};

}  // namespace engine

#pragma once
// The uids a scene file gives its objects, read from the file's JSON: the
// "unique_id" of every UniqueID component placed in the scene, and for every
// template instance the uid each UniqueID of the template ends up with (its
// override in the instance, else the template's own). Two objects with one
// uid share everything the save keeps under it (destroying one removes both
// at the next load), and an object without one is not saved at all.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class AssetDatabase;
class LoadReport;
class SceneAsset;
}  // namespace engine

namespace Kestrin {

struct SceneUID {
  std::string pointer;  // where the uid is written (or would be) in the file
  std::string object;   // the object's path in the scene, for messages
  std::string uid;      // "" when the object has none
};

// In file order. `objects` is the scene's "objects" list, at `pointer`.
std::vector<SceneUID> CollectSceneUIDs(const nlohmann::json& objects, const std::string& pointer,
                                       const engine::AssetDatabase& db);
// Errors for uids given twice, warnings for objects without one.
void ReportSceneUIDs(const engine::SceneAsset& scene, const engine::AssetDatabase& db, engine::LoadReport& report);

// Gives every object of a scene file's document that has no uid, or the
// same uid as an object before it, a new one; the rest of the document is
// left as it is. The lines say what changed; false when nothing needed to.
bool FixSceneUIDs(nlohmann::ordered_json& doc, const engine::AssetDatabase& db, std::vector<std::string>& changes);

}  // namespace Kestrin

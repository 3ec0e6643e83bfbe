#pragma once
// Writes live objects back as scene-file nodes (see ObjectTree.h), the way
// an author would have written them: an instance of a template becomes
// {"template": ..., "position": ..., "overrides": {...}} holding only what
// differs from a fresh copy of the template, anything else a full node with
// its components' fields. Object references become paths from the scene's
// root objects ("Name#k" where siblings share a name). Objects marked
// dont_save are left out. Building the written nodes gives the same objects
// again, so a world laid out at run time can be kept as a scene.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/JsonFwd.h"

namespace engine {

class AssetDatabase;
class GameObject;
class Scene;
class Template;

class SceneWriter {
 public:
  explicit SceneWriter(const AssetDatabase& db);
  ~SceneWriter();
  SceneWriter(const SceneWriter&) = delete;
  SceneWriter& operator=(const SceneWriter&) = delete;

  // One node, its children included.
  Json WriteNode(const GameObject* obj);
  // {"kind": "Scene", "name": name, "objects": [the roots' nodes]}.
  Json WriteScene(const std::string& name, const std::vector<const GameObject*>& roots);
  // Every root of the scene, in order.
  Json WriteScene(const std::string& name, const Scene& scene);
  static bool SaveFile(const std::filesystem::path& file, const Json& scene, std::string* error = nullptr);

  // What could not be written as an instance (it was written in full), one
  // line each.
  const std::vector<std::string>& notes() const { return notes_; }

 private:
  Json WriteFull(const GameObject* obj, bool children);
  bool WriteInstance(const GameObject* obj, const Template& t, Json& out);
  bool Diff(const GameObject* inst, const GameObject* ref, const std::string& path, Json& overrides, Json* root,
            const GameObject* inst_root, const GameObject* ref_root);
  const GameObject* Reference(const Template& t);

  const AssetDatabase& db_;
  std::unique_ptr<Scene> scratch_;  // fresh copies of templates, never woken
  std::map<const Template*, const GameObject*> refs_;
  std::vector<std::string> notes_;
};

}  // namespace engine

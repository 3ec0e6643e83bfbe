#pragma once
// Builds GameObject trees from their JSON description, shared by templates
// and scenes. A node:
//
//   {"name": "Tree", "active": true, "layer": 0,
//    "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": 1,
//    "components": [{"type": "Destructible", "hp": 40}],
//    "children": [ ...nodes... ]}
//
// or an instance of a template, with changes:
//
//   {"template": "tree", "name": "Oak", "position": [4, 0, 2],
//    "overrides": {"": {"Destructible": {"hp": 60}}, "Leaves": {"active": false}},
//    "components": [...added...], "children": [...added...]}
//
// Override keys are object paths inside the instance ("" is its root); their
// values set node properties or patch the fields of a component named by its
// type ("Type#2" for the second of that type). Object references inside a
// template file are paths from the template's root; inside a scene file,
// paths from the scene's root objects.

#include <string>
#include <vector>

#include "engine/content/Serialize.h"

namespace engine {

class AssetDatabase;
class Component;
class Template;

class TreeBuilder {
 public:
  // Opens a build on the scene: nothing wakes until Finish.
  TreeBuilder(Scene& scene, const AssetDatabase& db, LoadReport* report, bool warn_unknown);
  ~TreeBuilder();
  TreeBuilder(const TreeBuilder&) = delete;
  TreeBuilder& operator=(const TreeBuilder&) = delete;

  GameObject* BuildTemplate(const Template& t, GameObject* parent);
  // A node of a scene file: paths in it start at the scene's root objects.
  GameObject* BuildSceneNode(const Json& node, const std::string& file, const std::string& pointer);
  // Resolves object references and lets the new objects wake up. With
  // wake = false (validation) they never do.
  void Finish(bool wake = true);

 private:
  struct FileRoot {
    GameObject* root;  // null in a scene file
    bool is_scene;
  };
  GameObject* BuildNode(const Json& node, const std::string& file, const JsonPath& at, GameObject* parent,
                        FileRoot fr);
  GameObject* BuildInstance(const Json& node, const std::string& file, const JsonPath& at, GameObject* parent,
                            FileRoot fr);
  void ApplyNodeProperties(GameObject* obj, const Json& node, const std::string& file, const JsonPath& at,
                           bool allow_name);
  // Components, children, and a warning for every key a node does not know.
  void AddContents(GameObject* obj, const Json& node, const std::string& file, const JsonPath& at, FileRoot fr);
  void AddComponents(GameObject* obj, const Json& list, const std::string& file, const JsonPath& at,
                     FileRoot fr);
  void ReadComponent(Component* c, const Json& fields, const std::string& file, const JsonPath& at,
                     FileRoot fr, std::initializer_list<std::string_view> reserved);
  void ApplyOverrides(GameObject* obj, const Json& overrides, const std::string& file, const JsonPath& at,
                      FileRoot fr);
  void ReportError(const std::string& file, const JsonPath& at, const std::string& message);
  void ReportWarning(const std::string& file, const JsonPath& at, const std::string& message);

  Scene& scene_;
  const AssetDatabase& db_;
  LoadReport* report_;
  LoadReport* outer_report_;  // cycles are reported even from inside other templates
  bool warn_unknown_;
  bool finished_ = false;
  std::vector<ObjectFixup> fixups_;
  std::vector<const Template*> stack_;
};

}  // namespace engine
